#!/usr/bin/env bash
# Lays out the header-only libraries the Windows build takes from outside the mingw sysroot,
# in build/windows-deps (a prefix the Windows preset searches):
# - nlohmann/json: the same headers and CMake package as the Linux build's;
# - cpp-httplib: Debian's -dev package holds only declarations (the code is in a Linux
#   library), so its header-only form comes from Debian's source package, Debian's patches
#   applied. apt runs with a sources list, lists and cache of its own under
#   build/windows-deps, so the machine's apt configuration is read (for its mirrors) but
#   never changed.
# Safe to run again: it fetches nothing once the header is there.
set -euo pipefail
cd "$(dirname "$0")/.."

DEPS="$PWD/build/windows-deps"
HEADER="$DEPS/include/httplib.h"
mkdir -p "$DEPS/include" "$DEPS/share/cmake"
cp -r /usr/include/nlohmann "$DEPS/include/"
cp -r /usr/share/cmake/nlohmann_json "$DEPS/share/cmake/"
[ -f "$HEADER" ] && exit 0

APT_DIR="$DEPS/apt"
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/src" "$DEPS/include"

# deb-src twins of the machine's own deb entries (deb822 and one-line forms).
SOURCES="$APT_DIR/sources.list"
: >"$SOURCES"
shopt -s nullglob
for file in /etc/apt/sources.list.d/*.sources; do
  awk -v out="$SOURCES" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "") {
        n = split(uris, u, " "); m = split(suites, s, " ")
        for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
          printf "deb-src%s %s %s %s\n", (signed != "" ? " [signed-by=" signed "]" : ""), u[i], s[j], comps >> out
      }
      types = uris = suites = comps = signed = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
    /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
    /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
    /^Components:/ { sub(/^Components:[[:space:]]*/, ""); comps = $0 }
    /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); signed = $0 }
    END { flush() }' "$file"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file" >>"$SOURCES"
done
if [ ! -s "$SOURCES" ]; then
  echo "windows-deps: no Debian package sources configured on this machine" >&2
  exit 1
fi

APT_OPTS=(
  -o "Dir::Etc::SourceList=$SOURCES" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root"
)
apt-get "${APT_OPTS[@]}" -q update >/dev/null
# dpkg-source checks the signatures and applies Debian's patches.
(cd "$APT_DIR/src" && apt-get "${APT_OPTS[@]}" -q source cpp-httplib >/dev/null)
header=$(find "$APT_DIR/src" -maxdepth 2 -name httplib.h -path '*cpp-httplib-*' | head -n 1)
if [ -z "$header" ]; then
  echo "windows-deps: cpp-httplib's source package holds no httplib.h" >&2
  exit 1
fi
cp "$header" "$HEADER.partial"
mv "$HEADER.partial" "$HEADER"
cp "$(dirname "$header")/LICENSE" "$DEPS/include/httplib-LICENSE"
echo "windows-deps: httplib.h from $(basename "$(dirname "$header")")"
