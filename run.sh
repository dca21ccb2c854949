#!/usr/bin/env bash
# Opens the window: installs what is missing, builds the release preset and
# starts the program beside its bundled layouts.
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -gt 0 ]; then
    echo "run.sh: the window takes no arguments (given: $*)" >&2
    exit 2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): the window cannot open here" >&2
    exit 1
fi

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ziroruze
exec ./build/release/bin/ziroruze
