#!/usr/bin/env bash
# Cross-builds the Windows host from Linux with mingw-w64: build/windows/bin/ gets
# volmar.exe, volmar-serve.exe and the test programs, and build/windows/volmar-windows-x64.zip
# is the release archive (a build artefact, never committed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-deps.sh
# The asset embedder runs during the build, so it is the build machine's own.
cmake --preset release >/dev/null
cmake --build --preset release --target volmar_embed
cmake --preset windows >/dev/null
cmake --build --preset windows

# The archive: the two programs, the licences of what is linked into them, and the folder
# where the generated build script looks for dxc first.
stage=build/windows/release
rm -rf "$stage"
mkdir -p "$stage/volmar/licences" "$stage/volmar/compiler"
for exe in volmar.exe volmar-serve.exe; do
  [ -f "build/windows/bin/$exe" ] && cp "build/windows/bin/$exe" "$stage/volmar/"
done
cp assets/EarlyQuake-LICENSE.txt "$stage/volmar/licences/EarlyQuake.txt"
cp build/windows-deps/include/httplib-LICENSE "$stage/volmar/licences/cpp-httplib.txt"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$stage/volmar/licences/nlohmann-json.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/volmar/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/volmar/licences/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/volmar/licences/gcc-runtime.txt"
cat >"$stage/volmar/compiler/README.txt" <<'NOTE'
Generated projects compile their shaders with the DirectX Shader Compiler (dxc).
Put dxc.exe here, with the dxcompiler.dll and dxil.dll that come with it, and every project
Volmar builds uses this copy first. Without it the build looks for dxc on PATH and then in
the Windows SDK (C:\Program Files (x86)\Windows Kits\10\bin).
NOTE
sed "s/@VERSION@/$(bash scripts/version.sh)/" packaging/windows-README.txt >"$stage/volmar/README.txt"
sed -i 's/$/\r/' "$stage/volmar/compiler/README.txt" "$stage/volmar/README.txt"
rm -f build/windows/volmar-windows-x64.zip
(cd "$stage" && cmake -E tar cf ../volmar-windows-x64.zip --format=zip volmar)
echo "build-windows: build/windows/volmar-windows-x64.zip"
