#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the debug build, then
# the address/undefined sanitizer build. The Windows suite under wine is
# scripts/test-windows.sh.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

for preset in debug asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j2
done
