#!/usr/bin/env bash
# Fuzzes every target for a bounded time (seconds each, default 180) with
# libFuzzer and the address/undefined sanitizers, starting from the committed
# seed corpora. The growing working corpus stays under build/fuzz-run/; a
# crash stops the script and leaves its input under build/fuzz-run/crashes/,
# to be turned into a regression fixture in fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}

./scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is missing" >&2; exit 1; }

build=build/fuzz-run
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRORUZE_FUZZ=ON -DZIRORUZE_WITH_QT=OFF >/dev/null
targets=$(sed -n 's/^ziroruze_fuzz_target(\([A-Za-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
cmake --build "$build" --target $(printf 'fuzz_%s ' $targets)

for t in $targets; do
    echo "== $t: $seconds s"
    crashes="$build/crashes/$t"
    work="$build/corpus/$t"
    mkdir -p "$crashes" "$work"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" 2>&1 | tail -n 3
done
