#!/usr/bin/env bash
# Prints Volmar's version: the one in CMakeLists.txt's project(), which the programs and the
# packages take theirs from.
set -euo pipefail
version=$(sed -n 's/^project(volmar VERSION \([0-9][0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ -n "$version" ] || { echo "version: no version in CMakeLists.txt's project()" >&2; exit 1; }
echo "$version"
