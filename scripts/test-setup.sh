#!/usr/bin/env bash
# Tests the Windows setup under wine, in the fresh prefix of the session that
# scripts/under-wine.sh makes: a silent install puts the archive's files, the
# Start-menu shortcut and the uninstall entry in place; the installed batch
# tool splits the example as the Linux build does; a layout the user adds
# survives an upgrade; a silent uninstall removes the rest and leaves it. The
# setup and its uninstaller show the programs' version and icon.
#
#   scripts/under-wine.sh BUILD_DIR scripts/test-setup.sh SETUP ARCHIVE_FOLDER LINUX_BATCH_TOOL
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=$(realpath "$1")
archive=$(realpath "$2")
linux_batch=$(realpath "$3")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ziroruze'

fail() {
    echo "test-setup.sh: $*" >&2
    exit 1
}

# Wine's path of a Linux one, through its drive Z:.
windows_path() {
    echo "Z:${1//\//\\}"
}

# Linux's path of a Windows one on drive C:.
linux_path() {
    local path=${1//\\//}
    echo "$WINEPREFIX/drive_c${path#[Cc]:}"
}

# The value NAME of the uninstall entry as reg query printed it.
value() {
    sed -n "s/^ *$1 *REG_[A-Z]* *//p" <<<"$2"
}

same_identity() {
    cmp <("$root/scripts/pe-identity.py" "$archive/ziroruze.exe") <("$root/scripts/pe-identity.py" "$1") ||
        fail "$1 does not show the programs' version and icon"
}

work=$(mktemp -d)
# Each start of wine takes a while: the user's folders come from one.
folders=$(wine cmd /c 'echo %LOCALAPPDATA%& echo %APPDATA%' | tr -d '\r')
program_windows="$(sed -n 1p <<<"$folders")\Programs\Ziroruze"
program=$(linux_path "$program_windows")
shortcut=$(linux_path "$(sed -n 2p <<<"$folders")\Microsoft\Windows\Start Menu\Programs\Ziroruze.lnk")
version=$(sed -n 's/^ProductVersion=//p' <("$root/scripts/pe-identity.py" "$archive/ziroruze.exe"))

same_identity "$setup"

wine "$setup" /S
for file in "$archive"/*; do
    cmp "$file" "$program/${file##*/}"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The archive has no such mark: installed, the window's "Scegli" opens in Documents.
[ -f "$program/installato.txt" ] || fail "no installato.txt beside the programs"
same_identity "$program/Disinstalla.exe"
entry=$(wine reg query "$key" | tr -d '\r')
[ "$(value DisplayVersion "$entry")" = "$version" ] || fail "uninstall entry: no version $version"
[ "$(value Publisher "$entry")" = "Gli sviluppatori di Ziroruze" ] || fail "uninstall entry: no publisher"
[ "$(value DisplayIcon "$entry")" = "$program_windows\ziroruze.exe" ] || fail "uninstall entry: no icon"
[ "$(value UninstallString "$entry")" = "\"$program_windows\Disinstalla.exe\"" ] ||
    fail "uninstall entry: no uninstaller"
# In KiB, as Windows shows it: about the folder's size.
size=$(($(value EstimatedSize "$entry")))
[ "$size" -ge "$(($(du -sk --apparent-size "$program" | cut -f1) - 8))" ] ||
    fail "uninstall entry: a size of ${size} KiB"

# The same split, byte for byte, from the installed tool and the Linux build.
mkdir "$work/windows" "$work/linux"
cp "$root/examples/movimenti.csv" "$work/windows/"
cp "$root/examples/movimenti.csv" "$work/linux/"
wine "$program/ziroruze-batch.exe" "$(windows_path "$work/windows/movimenti.csv")" >/dev/null
"$linux_batch" "$work/linux/movimenti.csv" >/dev/null
cmp "$work/linux/MovimentiDatev/movimenti_BL.CSV" "$work/windows/MovimentiDatev/movimenti_BL.CSV"

# A layout of the user's, beside the program, as LEGGIMI.txt says.
cp "$root/layouts/bundled/Movimenti.trk" "$program/Mio.trk"
wine "$setup" /S
cmp "$root/layouts/bundled/Movimenti.trk" "$program/Mio.trk"
wine "$program/ziroruze-batch.exe" --check --layout Mio "$(windows_path "$work/windows/movimenti.csv")" >/dev/null

# The uninstaller runs from a copy of itself in the temporary folder, which
# deletes the original last; the command returns at once.
wine "$program/Disinstalla.exe" /S
for _ in $(seq 60); do
    [ -e "$program/Disinstalla.exe" ] || break
    sleep 1
done
[ ! -e "$program/Disinstalla.exe" ] || fail "the uninstaller did not end within a minute"
for file in "$archive"/*; do
    [ ! -e "$program/${file##*/}" ] || fail "${file##*/} left after uninstalling"
done
[ ! -e "$shortcut" ] || fail "Start-menu shortcut left after uninstalling"
! wine reg query "$key" >/dev/null 2>&1 || fail "uninstall entry left after uninstalling"
cmp -s "$root/layouts/bundled/Movimenti.trk" "$program/Mio.trk" || fail "uninstalling removed the layout the user added"
[ "$(ls "$program")" = Mio.trk ] || fail "uninstalling left $(ls "$program" | tr '\n' ' ')beside the user's layout"

# The uninstaller's pages, walked as a user would, on a display of its own and
# in a prefix of its own (wine's desktop keeps the display it first ran on):
# every text they show speaks of removing, the last page as its details list.
x86_64-w64-mingw32-gcc-posix -municode -O1 -Wall -Wextra -Werror -o "$work/setup-pages.exe" \
    "$root/scripts/setup-pages.c"
export WINEPREFIX=$work/pages-prefix
mkdir "$WINEPREFIX"
wine "$setup" /S
wineserver -w
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" \
    sh -c 'status=0; wine "$@" || status=$?; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; exit $status' \
    setup-pages "$work/setup-pages.exe" Ziroruze "$program_windows\Disinstalla.exe" | tr -d '\r' >"$work/pages.txt" ||
    fail "the uninstaller's pages could not be walked: $(cat "$work/pages.txt")"
[ ! -e "$(linux_path "$program_windows")/Disinstalla.exe" ] || fail "the uninstaller's pages removed nothing"
# The details name the files removed, installato.txt among them: a name, not
# the pages' wording.
if grep -v '^Eliminazione file: ' "$work/pages.txt" | grep -E '(^|[^Ss])[Ii]nstall' >&2; then
    fail "the uninstaller's pages speak of installing (above)"
fi
last_page=$(sed -n '/^== page/h; /^== page/!H; ${x;p}' "$work/pages.txt")
[ "$(sed -n 3p <<<"$last_page")" = "Disinstallazione completata" ] ||
    fail "the uninstaller's last page is not headed \"Disinstallazione completata\": $last_page"
[ "$(tail -n 1 <<<"$last_page")" = "Disinstallazione completata" ] ||
    fail "the uninstaller's details do not end with \"Disinstallazione completata\": $last_page"
echo "test-setup.sh: $(basename "$setup") passed"
