#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12: apt packages, then npm packages.
# Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev libmicrohttpd-dev
  nlohmann-json3-dev libcpp-httplib-dev zlib1g-dev libgtest-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
  xvfb xauth chromium python3-xlib imagemagick
  glslang-tools
  libvulkan-dev mesa-vulkan-drivers glslang-dev spirv-tools
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 dpkg-dev
  librsvg2-bin lintian desktop-file-utils appstream
  # The type-check against the real crates targets x86_64-pc-windows-gnu, whose standard library
  # Cargo builds from the compiler's source: Debian's current compiler and its library source.
  # (A rustup toolchain first on PATH stays in use for everything else.)
  cargo-web rustc-web rust-web-src
  nodejs npm
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  # a command already on PATH (node/npm from another source) counts as installed
  case "$pkg" in nodejs) command -v node >/dev/null && continue ;; npm) command -v npm >/dev/null && continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
# Checks of generated Rust need cargo, rustc and rustfmt. Where one is missing from PATH, Debian's
# current toolchain serves: the -web packages install them under those names (replacing the older
# rustc and rustfmt packages).
command -v rustfmt >/dev/null || missing+=(rustfmt-web)
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
