#!/usr/bin/env bash
# Installs what is missing, checks the sources' format and that no
# #include crosses the layers or reaches what its target does not link, then
# builds and runs
# every test: the debug build, the address/undefined sanitizer build, then
# the Windows build (mingw-w64) with its tests under wine, as an ordinary
# user in a prefix of its own. Then it builds the other presets the README
# documents (release, windows-release), every target, without running the
# tests again, makes the packages from them and tests those. Last it checks
# that no file or folder of the tree, nor any folder above it, changed owner
# or mode.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

owners=$(mktemp)
trap 'rm -f "$owners"' EXIT
./scripts/tree-owners.sh record "$owners"

echo "== format"
./scripts/check-format.sh

echo "== includes"
python3 scripts/check-includes.py

for preset in debug asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j2
done

echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows
# Now and then wine fails to start a program: the test ends within a few
# milliseconds, having printed nothing. A test is run once more when it
# fails; one that fails twice fails the run.
./scripts/under-wine.sh build/windows ctest --preset windows -j2 --repeat until-pass:2

for preset in release windows-release; do
    echo "== $preset (built, not run)"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

echo "== packages"
./scripts/release.sh

echo "== owners and modes"
./scripts/tree-owners.sh compare "$owners"
