#!/usr/bin/env bash
# Without arguments: installs what is missing, builds the release preset and
# opens the window beside its bundled layouts. With a file (and options):
# builds the batch tool and runs the same check and split on that file.
set -euo pipefail
cd "$(dirname "$0")"

if [ $# -gt 0 ]; then
    ./scripts/install-deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release --target ziroruze-batch >/dev/null
    exec ./build/release/bin/ziroruze-batch "$@"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): the window cannot open here; give a file to split it without the window, e.g. ./run.sh examples/movimenti.csv" >&2
    exit 1
fi

./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ziroruze
exec ./build/release/bin/ziroruze
