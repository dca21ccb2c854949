#!/usr/bin/env bash
# Without arguments: installs what is missing, builds the release preset and
# opens the window beside its bundled layouts. With a file (and options):
# builds the batch tool and runs the same check and split on that file.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

# Builds one target of the release preset, reporting on standard error so
# that standard output carries only the batch tool's log. The caller's
# folder stays the current one, so that a file given relative to it is found.
build() {
    (cd "$root" && ./scripts/install-deps.sh && cmake --preset release >/dev/null &&
        cmake --build --preset release --target "$1") >&2
}

if [ $# -gt 0 ]; then
    build ziroruze-batch
    exec "$root/build/release/bin/ziroruze-batch" "$@"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): the window cannot open here; give a file to split it without the window, e.g. ./run.sh examples/movimenti.csv" >&2
    exit 1
fi

build ziroruze
exec "$root/build/release/bin/ziroruze"
