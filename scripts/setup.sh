#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks and builds nestsampler in Release into build/.
# Extra Debian packages to install may be named as arguments. Safe to run again: packages
# already present are not fetched, and the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev  # the comparison plot (Qt Charts needs Qt OpenGL)
  fonts-liberation2 fonts-dejavu-core  # the faces of the window and the picture
  qt6-translations-l10n                # Qt's own dialogs and menus in the user's language
  help2man librsvg2-bin                # manual pages from --help, icon sizes from the drawing
  dpkg-dev file                        # the Debian package's dependencies (cpack, shlibdeps)
  libxlsxwriter-dev unzip              # spreadsheet workbooks out, and their tests' look inside
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake --preset release  # CMakePresets.json: Release with Ninja in build/
cmake --build --preset release
