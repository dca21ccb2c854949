#!/usr/bin/env bash
# Cross-builds the Windows programs and tests with mingw-w64 and runs them
# through wine in a prefix of their own, as an ordinary user (see
# under-wine.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
./scripts/under-wine.sh build/windows ctest --preset windows -j2
