#!/bin/bash
# Installs what building and testing need, on Debian, as root. Does nothing when all is there.
set -euo pipefail
packages=(
  cmake ninja-build clang libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-tools
  wine64 wine fonts-wine xvfb xserver-xephyr xdotool x11-utils imagemagick
  sox libsox-fmt-mp3 mpg123 python3 zip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
