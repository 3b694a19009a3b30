#!/usr/bin/env bash
# Builds the Debian package build/dist/volmar_<version>_amd64.deb from the release build with
# Debian's own tools: dpkg-shlibdeps works out the libraries, dpkg-gencontrol writes the control
# file, dpkg-deb packs it. The version is the one in CMakeLists.txt's project().
#
#   /usr/lib/volmar/           volmar, volmar-serve and the preview worker volmar-preview
#   /usr/bin/volmar            a link to the window program
#   /usr/share/applications/   the desktop entry, /usr/share/metainfo/ its AppStream record
#   /usr/share/icons/hicolor/  the icon at the usual sizes and as SVG
#   /usr/share/doc/volmar/     copyright (Debian's format) and the licences of what is built in
#
# An installed copy cannot write beside its programs, so it keeps projects in the user's data
# folder (~/.local/share/volmar/Graphes).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly APP_ID=com.nerath.Volmar
readonly MAINTAINER="Nerath <volmar@nerath.com>"
readonly HOMEPAGE=https://nerath.com/volmar/

version=$(bash scripts/version.sh)
arch=$(dpkg --print-architecture)
# Dates and file times from the last commit, so the same sources give the same package.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

bash scripts/setup.sh
bash scripts/build.sh
bin=build/release/bin
for program in volmar volmar-serve volmar-preview; do
  [ -x "$bin/$program" ] || { echo "package-deb: $bin/$program was not built" >&2; exit 1; }
done

dist=build/dist
work=$dist/work
root=$work/volmar
rm -rf "$work"
mkdir -p "$root/DEBIAN" "$work/debian"
umask 022

# Programs, stripped as Debian's helpers strip them.
install -d "$root/usr/lib/volmar" "$root/usr/bin"
for program in volmar volmar-serve volmar-preview; do
  install -m 755 "$bin/$program" "$root/usr/lib/volmar/$program"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note \
    "$root/usr/lib/volmar/$program"
done
ln -s ../lib/volmar/volmar "$root/usr/bin/volmar"

# Desktop entry, AppStream record, icons, manual page.
install -D -m 644 "packaging/$APP_ID.desktop" "$root/usr/share/applications/$APP_ID.desktop"
release_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
install -d "$root/usr/share/metainfo"
sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$release_date/g" -e "s|@HOMEPAGE@|$HOMEPAGE|g" \
  -e '/<!-- The package script fills in/d' \
  "packaging/$APP_ID.metainfo.xml" >"$root/usr/share/metainfo/$APP_ID.metainfo.xml"
bash scripts/render-icons.sh "$work/icons"
for size in 16 24 32 48 64 128 256 512; do
  install -D -m 644 "$work/icons/$size.png" \
    "$root/usr/share/icons/hicolor/${size}x$size/apps/$APP_ID.png"
done
install -D -m 644 assets/VolmarIcon.svg "$root/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
install -d "$root/usr/share/man/man1"
gzip -9n <packaging/volmar.1 >"$root/usr/share/man/man1/volmar.1.gz"

# Copyright in Debian's format: Volmar's own paragraph, then the display font's.
doc=$root/usr/share/doc/volmar
install -d "$doc/licences"
{
  cat packaging/copyright
  echo
  sed -n '/^Files: \*$/,$p' assets/EarlyQuake-LICENSE.txt | sed '1s/.*/Files: assets\/EarlyQuake.otf/'
} >"$doc/copyright"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$doc/licences/nlohmann-json"
cp /usr/share/doc/glslang-dev/copyright "$doc/licences/glslang"
cp /usr/share/doc/spirv-tools/copyright "$doc/licences/spirv-tools"
chmod 644 "$doc/copyright" "$doc/licences"/*

# The changelog and control files dpkg's tools read, made for this version.
changelog_date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
cat >"$work/debian/changelog" <<CHANGELOG
volmar ($version) unstable; urgency=medium

  * Volmar $version.

 -- $MAINTAINER  $changelog_date
CHANGELOG
gzip -9n <"$work/debian/changelog" >"$doc/changelog.gz"
cat >"$work/debian/control" <<CONTROL
Source: volmar
Section: devel
Priority: optional
Maintainer: $MAINTAINER
Homepage: $HOMEPAGE

Package: volmar
Architecture: $arch
Depends: \${shlibs:Depends}
Recommends: \${shlibs:Recommends}, mesa-vulkan-drivers, glslang-tools, xdg-utils
Suggests: cargo
Description: visual GPU programming with task and node graphs
 Volmar builds GPU programs from drawings instead of code. A project is a
 task graph of CPU and GPU tasks; inside every task lies a graph of typed
 nodes wired together much like a circuit.
 .
 From a task graph Volmar generates a native project (a Rust host program
 driving Direct3D 12 and one HLSL compute shader per GPU task) and builds it
 with Cargo. The live preview of a GPU task runs on Vulkan: the Vulkan loader
 and Mesa's drivers (including the software one) are recommended for it.
CONTROL

# The window and the server need their libraries; the preview worker's Vulkan loader is a
# recommendation, since the editor works without a preview.
(
  cd "$work"
  dpkg-shlibdeps -Tdebian/substvars \
    -dDepends volmar/usr/lib/volmar/volmar volmar/usr/lib/volmar/volmar-serve \
    -dRecommends volmar/usr/lib/volmar/volmar-preview
  dpkg-gencontrol -pvolmar -ldebian/changelog -cdebian/control -Tdebian/substvars \
    -fdebian/files -Pvolmar
)
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +

package=$dist/volmar_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "package-deb: $package"
