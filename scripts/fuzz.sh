#!/usr/bin/env bash
# Fuzzes every target for a bounded time (seconds each, default 180) with
# libFuzzer and the address/undefined sanitizers, starting from the committed
# seed corpora. The growing working corpus stays under build/fuzz-run/; a
# crash stops the script and leaves its input under build/fuzz-run/crashes/,
# to be turned into a regression fixture in fuzz/corpus/<target>/. At the end
# it prints each target's executions per second, as libFuzzer reported them,
# with the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}

./scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is missing" >&2; exit 1; }

build=build/fuzz-run
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRORUZE_FUZZ=ON -DZIRORUZE_WITH_QT=OFF >/dev/null
targets=$(sed -n 's/^ *ziroruze_fuzz_target(\([A-Za-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
cmake --build "$build" --target $(printf 'fuzz_%s ' $targets)

summary=""
for t in $targets; do
    echo "== $t: $seconds s"
    crashes="$build/crashes/$t"
    work="$build/corpus/$t"
    log="$build/fuzz-$t.log"
    mkdir -p "$crashes" "$work"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
    tail -n 3 "$log"
    # The last status line's exec/s, over the whole run.
    rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    summary+=$(printf '%-10s %8s exec/s  (load %s)' "$t" "${rate:-?}" "$(cut -d' ' -f1-3 /proc/loadavg)")$'\n'
done
echo "== executions per second, $seconds s each"
printf '%s' "$summary"
