#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the debug build, the
# address/undefined sanitizer build, then the Windows build under wine.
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

# The Windows programs and tests, cross-built with mingw-w64 and run through
# wine in a prefix of their own, as an ordinary user (see the script).
echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows
./scripts/under-wine.sh build/windows ctest --preset windows -j2
