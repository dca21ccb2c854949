#!/usr/bin/env bash
# Tests the Debian package: lintian finds no error in it; unpacked into a
# scratch root (dpkg -x), its menu entry is valid and names a program and an
# icon the package holds, the programs are on the PATH, the documentation is
# there, and the installed batch tool splits the example as the build it was
# packed from does.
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

# The installed tool finds its layouts beside itself and splits as the build.
for run in installed built; do
    mkdir "$scratch/$run"
    cp "$root/examples/movimenti.csv" "$scratch/$run/"
done
"$installed/opt/ziroruze/bin/ziroruze-batch" "$scratch/installed/movimenti.csv" >"$scratch/installed.log"
"$batch" "$scratch/built/movimenti.csv" >"$scratch/built.log"
cmp "$scratch/built/MovimentiDatev/movimenti_BL.CSV" "$scratch/installed/MovimentiDatev/movimenti_BL.CSV"
echo "test-deb.sh: $(basename "$deb") passed"
