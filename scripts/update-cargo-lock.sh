#!/usr/bin/env bash
# Resolves the generated manifest's dependencies again, to the newest versions it allows, into
# tests/cargo-real/Cargo.lock: the versions the type-check against the real crates uses. Run it
# when the manifest's dependencies change; commit the result after the check passes with it.
set -euo pipefail
cd "$(dirname "$0")/.."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
# Every generated manifest names the same dependencies; only the package name differs.
cp editor/codegen/__golden__/worked_example/expected/Cargo.toml "$work/"
: > "$work/src/main.rs"
CARGO_HOME="$PWD/build/cargo-real/home" cargo generate-lockfile --manifest-path "$work/Cargo.toml"
# The project's own entry goes: each checked project adds its own.
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^\[\[package\]\]\nname = "worked_example"\n/' "$work/Cargo.lock" |
  sed -e '$ { /^$/ d }' > tests/cargo-real/Cargo.lock
grep -A1 -E '^name = "(windows|winit|raw-window-handle)"$' tests/cargo-real/Cargo.lock
