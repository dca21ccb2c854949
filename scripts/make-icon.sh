#!/usr/bin/env bash
# Draws the program's icon (app/win32/ziroruze.ico) with ImageMagick: rows of
# a journal on a blue tile, cut in two by a line, in the sizes Windows shows.
set -euo pipefail
cd "$(dirname "$0")/.."

convert -size 256x256 xc:none \
    -fill '#1d5fa7' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill white \
    -draw 'roundrectangle 52,48 204,68 6,6' \
    -draw 'roundrectangle 52,80 204,100 6,6' \
    -draw 'roundrectangle 52,156 204,176 6,6' \
    -draw 'roundrectangle 52,188 160,208 6,6' \
    -fill '#ffc83d' -draw 'roundrectangle 28,122 228,134 6,6' \
    -define icon:auto-resize=256,64,48,32,24,16 app/win32/ziroruze.ico
