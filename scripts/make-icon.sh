#!/usr/bin/env bash
# Draws the program's icon with ImageMagick: rows of a journal on a blue tile,
# cut in two by a line. It writes app/win32/ziroruze.ico in the sizes Windows
# shows, and packaging/linux/icons/<size>.png in the sizes of the desktop's
# icon theme, for the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."

drawing=$(mktemp --suffix=.png)
trap 'rm -f "$drawing"' EXIT
convert -size 256x256 xc:none \
    -fill '#1d5fa7' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill white \
    -draw 'roundrectangle 52,48 204,68 6,6' \
    -draw 'roundrectangle 52,80 204,100 6,6' \
    -draw 'roundrectangle 52,156 204,176 6,6' \
    -draw 'roundrectangle 52,188 160,208 6,6' \
    -fill '#ffc83d' -draw 'roundrectangle 28,122 228,134 6,6' \
    "$drawing"

convert "$drawing" -define icon:auto-resize=256,64,48,32,24,16 app/win32/ziroruze.ico

mkdir -p packaging/linux/icons
for size in 16 22 24 32 48 64 128 256; do
    # No time stamps: the same drawing gives the same bytes.
    convert "$drawing" -resize "${size}x$size" -depth 8 -strip -define png:exclude-chunks=date,time \
        "packaging/linux/icons/$size.png"
done
