#!/usr/bin/env bash
# Tests the Debian package: lintian finds no error in it; unpacked into a
# scratch root (dpkg -x), its menu entry is valid and names a program and an
# icon the package holds, the programs are on the PATH, the documentation is
# there, and the installed batch tool splits the example as the build it was
# packed from does; in a root of only what the package depends on, the
# installed window starts and finds the Italian texts of Qt.
#
#   scripts/test-deb.sh PACKAGE BATCH_TOOL
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$1
batch=$(realpath "$2")

fail() {
    echo "test-deb.sh: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Root runs lintian too: it says that it is not recommended.
lintian --tag-display-limit 0 "$deb" 2>/dev/null | tee "$scratch/lintian"
! grep -q '^E:' "$scratch/lintian" || fail "lintian reports errors"

dpkg -x "$deb" "$scratch/root"
installed=$scratch/root

desktop-file-validate "$installed/usr/share/applications/ziroruze.desktop"
grep -qx 'Exec=ziroruze %f' "$installed/usr/share/applications/ziroruze.desktop" ||
    fail "the menu entry does not start ziroruze on a file"
for size in 16 22 24 32 48 64 128 256; do
    icon=$installed/usr/share/icons/hicolor/${size}x$size/apps/ziroruze.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "no ${size}x$size icon"
done
for doc in LEGGIMI copyright changelog.gz; do
    [ -s "$installed/usr/share/doc/ziroruze/$doc" ] || fail "no $doc in /usr/share/doc/ziroruze"
done
grep -q 'Permission is hereby granted' "$installed/usr/share/doc/ziroruze/copyright" ||
    fail "the copyright file lacks the MIT licence"

# On the PATH: /usr/bin links to the programs in /opt/ziroruze/bin, the
# layouts beside them.
for program in ziroruze ziroruze-batch; do
    [ "$(readlink "$installed/usr/bin/$program")" = "/opt/ziroruze/bin/$program" ] ||
        fail "/usr/bin/$program is not a link to /opt/ziroruze/bin/$program"
    [ -x "$installed/opt/ziroruze/bin/$program" ] || fail "no /opt/ziroruze/bin/$program"
done
for layout in "$root"/layouts/bundled/*.trk; do
    cmp "$layout" "$installed/opt/ziroruze/bin/${layout##*/}"
done
# Beside them the mark of an installed program, for the window's "Scegli".
[ -f "$installed/opt/ziroruze/bin/installato.txt" ] || fail "no /opt/ziroruze/bin/installato.txt"

# The installed tool finds its layouts beside itself and splits as the build.
for run in installed built; do
    mkdir "$scratch/$run"
    cp "$root/examples/movimenti.csv" "$scratch/$run/"
done
"$installed/opt/ziroruze/bin/ziroruze-batch" "$scratch/installed/movimenti.csv" >"$scratch/installed.log"
"$batch" "$scratch/built/movimenti.csv" >"$scratch/built.log"
cmp "$scratch/built/MovimentiDatev/movimenti_BL.CSV" "$scratch/installed/MovimentiDatev/movimenti_BL.CSV"

# The window starts where nothing but what the package depends on is
# installed, recommended packages left out (apt's --no-install-recommends): a
# root of the files of the installed packages its dependencies pull in, and of
# the package, where the installed window must show itself on an Xvfb display
# and find the Italian texts of Qt's own buttons and dialogs.
"$root/scripts/depends-closure.py" "$deb" >"$scratch/closure"
clean=$scratch/clean
mkdir -p "$clean/tmp" "$clean/proc" "$clean/dev"
chmod 1777 "$clean/tmp"
# The links of a merged /usr, so that a file has one place whatever its path.
for top in bin sbin lib lib32 lib64 libx32; do
    if [ -L "/$top" ]; then
        mkdir -p "$clean/$(readlink "/$top")"
        ln -s "$(readlink "/$top")" "$clean/$top"
    fi
done
xargs dpkg-query -L <"$scratch/closure" | sort -u | while read -r path; do
    if [ -L "$path" ] || [ -f "$path" ]; then printf '%s\n' "${path#/}"; fi
done >"$scratch/files"
tar -cf - -C / --no-recursion -T "$scratch/files" | tar -xf - -C "$clean"
dpkg -x "$deb" "$clean"
translations=/usr/share/qt6/translations/qtbase_it.qm
[ -s "$clean$translations" ] ||
    fail "without recommended packages the window has no Italian texts for Qt's dialogs ($translations)"
# A user and mount namespace lets anyone enter the root, its /proc and /dev
# the system's; the display's socket is abstract, so the root reaches it.
cat >"$scratch/window.sh" <<'WINDOW'
clean=$1
cp "$XAUTHORITY" "$clean/tmp/xauthority"
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority HOME=/tmp LANG=C.UTF-8 \
    unshare --user --map-root-user --mount sh -c \
    'mount --rbind /proc "$1/proc" && mount --rbind /dev "$1/dev" && exec chroot "$1" /opt/ziroruze/bin/ziroruze' \
    window "$clean" >"$clean/tmp/window.log" 2>&1 &
window=$!
for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q '"Ziroruze'; then
        sleep 1
        kill -0 "$window" 2>/dev/null || break
        kill "$window"
        wait "$window" 2>/dev/null || true
        exit 0
    fi
    kill -0 "$window" 2>/dev/null || break
    sleep 0.2
done
kill "$window" 2>/dev/null || true
exit 1
WINDOW
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" sh "$scratch/window.sh" "$clean" ||
    fail "the window does not start with only the package's dependencies installed: $(cat "$clean/tmp/window.log")"
echo "test-deb.sh: $(basename "$deb") passed"
