#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-translations-l10n qt6-wayland clang libclang-rt-dev
          # the desktop's trash
          libglib2.0-dev pkg-config
          python3 clang-format
          # the Windows build and its tests under wine, the icon, the release
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
          wine wine64 xvfb xauth imagemagick dpkg-dev
          # the Windows setup and the tests of both packages
          nsis python3-pefile lintian desktop-file-utils)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
