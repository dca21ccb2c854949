#!/usr/bin/env bash
# Makes the release packages in build/dist, and tests them:
#   ziroruze-<version>-windows-x64.zip  the window and the batch tool for
#       Windows, the bundled layouts beside them, LEGGIMI.txt, the licence and
#       the notices of the GCC and mingw-w64 runtime linked in;
#   ziroruze-<version>-setup.exe         the same files in a setup program
#       (NSIS) that installs them for the current user;
#   ziroruze_<version>_amd64.deb         the Qt window, the batch tool and the
#       layouts for Debian, in /opt/ziroruze/bin, with a menu entry.
# The version is the project's (CMakeLists.txt). The builds are the
# windows-release and release presets'; what they have built already is not
# built again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
./scripts/install-deps.sh

dist=$root/build/dist
mkdir -p "$dist"

# Windows: cross-built, stripped, checked to need only system DLLs.
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release --target ziroruze ziroruze-batch bundled_layouts
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows-release/CMakeCache.txt)
name=ziroruze-$version-windows-x64
stage=$dist/$name
rm -rf "$stage" "$dist/$name.zip"
mkdir -p "$stage"
for exe in ziroruze ziroruze-batch; do
    x86_64-w64-mingw32-strip -o "$stage/$exe.exe" "build/windows-release/bin/$exe.exe"
done
cmake/check-imports.sh "$stage/ziroruze.exe" "$stage/ziroruze-batch.exe"
cp layouts/bundled/*.trk "$stage/"
# Text files for Notepad: CR LF line ends.
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' packaging/LEGGIMI.txt >"$stage/LEGGIMI.txt"
sed -e 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed -e 's/$/\r/' packaging/windows/THIRD-PARTY-NOTICES.txt >"$stage/THIRD-PARTY-NOTICES.txt"
(cd "$dist" && cmake -E tar cf "$name.zip" --format=zip "$name")

# The setup installs the archive's files, and its uninstaller deletes those
# by name: a layout the user added is no file of the archive.
setup=$dist/ziroruze-$version-setup.exe
files=build/windows-release/setup-files.nsh
{
    echo '!macro InstallFiles'
    for file in "$stage"/*; do echo "    File \"$file\""; done
    echo '!macroend'
    echo '!macro DeleteFiles'
    for file in "$stage"/*; do echo "    Delete \"\$INSTDIR\\${file##*/}\""; done
    echo '!macroend'
} >"$files"
makensis -V2 -DVERSION="$version" -DFILES="$root/$files" -DICON="$root/app/win32/ziroruze.ico" \
    -DLICENSE="$stage/LICENSE.txt" -DOUTFILE="$setup" packaging/windows/ziroruze.nsi

# Debian: the release build's programs and layouts.
cmake --preset release >/dev/null
cmake --build --preset release --target ziroruze ziroruze-batch bundled_layouts
(cd build/release && cpack -G DEB -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
deb=$dist/ziroruze_${version}_amd64.deb

echo "== the Debian package"
scripts/test-deb.sh "$deb" build/release/bin/ziroruze-batch
echo "== the setup, under wine"
scripts/under-wine.sh build/windows-release scripts/test-setup.sh "$setup" "$stage" build/release/bin/ziroruze-batch

echo "release.sh: made and tested $dist/$name.zip, $setup and $deb"
