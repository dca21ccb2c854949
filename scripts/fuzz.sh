#!/usr/bin/env bash
# Fuzzes the targets with libFuzzer and the address/undefined sanitizers,
# starting from the committed seed corpora:
#
#   scripts/fuzz.sh [--jobs J] [SECONDS]       every target for SECONDS (180)
#   scripts/fuzz.sh [--jobs J] --runs N [--merge] [TARGET...]
#                                              N executions per target: a campaign
#
# Arguments of the form -flag=value go to libFuzzer as they are (for
# instance -entropic=0).
#
# Each target runs in J processes at once (libFuzzer's fork mode), one per
# core by default; --jobs 1 runs it in this process. The growing working
# corpus stays under build/fuzz-run/corpus/; a crash stops the script and
# leaves its input under build/fuzz-run/crashes/, to be turned into a
# regression fixture in fuzz/corpus/<target>/. With --merge, the inputs of
# the working corpus that reach coverage the seed corpus does not are added
# to it, the smallest that do. At the end it prints, per target, the
# executions, their rate over the wall time, the coverage reached
# (libFuzzer's edges and features over both corpora) and the time, with the
# machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=180
runs=""
jobs=$(nproc)
merge=false
chosen=()
passed=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --merge) merge=true; shift ;;
    [0-9]*) seconds=$1; shift ;;
    -[a-z]*=*) passed+=("$1"); shift ;;
    *) chosen+=("$1"); shift ;;
    esac
done

./scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is missing" >&2; exit 1; }

build=build/fuzz-run
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRORUZE_FUZZ=ON -DZIRORUZE_WITH_QT=OFF >/dev/null
targets=$(sed -n 's/^ *ziroruze_fuzz_target(\([A-Za-z]*\) .*/\1/p' fuzz/CMakeLists.txt)
[ ${#chosen[@]} -gt 0 ] && targets="${chosen[*]}"
cmake --build "$build" --target $(printf 'fuzz_%s ' $targets)

if [ -n "$runs" ]; then
    limit=(-runs="$runs")
    what="$runs executions"
else
    limit=(-max_total_time="$seconds")
    what="$seconds s"
fi
if [ "$jobs" -gt 1 ]; then limit+=(-fork="$jobs"); fi

# A smaller quarantine than ASan's 256 MB: freed memory is reused sooner,
# sparing the fresh pages every input's buffers would otherwise take (1.6
# times the executions of Delimited); a use after free within the last
# 64 MB freed is still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

summary=""
for t in $targets; do
    echo "== $t: $what"
    crashes="$build/crashes/$t"
    work="$build/corpus/$t"
    log="$build/fuzz-$t.log"
    mkdir -p "$crashes" "$work"
    start=$(date +%s%N)
    "$build/fuzz/fuzz_$t" "${limit[@]}" "${passed[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    tail -n 3 "$log"
    # The executions: the last count libFuzzer printed, by this process or,
    # in fork mode, by its jobs together. The coverage: one reading of both
    # corpora, as the fork mode's own lines count features only.
    executed=$(grep -o '^#[0-9][0-9]*' "$log" | tail -n 1 | tr -d '#')
    rate=$((${executed:-0} * 1000 / (elapsed_ms > 0 ? elapsed_ms : 1)))
    coverage=$("$build/fuzz/fuzz_$t" -runs=0 "$work" "fuzz/corpus/$t" 2>&1 | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -n 1)
    if $merge; then
        before=$(find "fuzz/corpus/$t" -type f | wc -l)
        "$build/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$work" >"$build/merge-$t.log" 2>&1 ||
            { tail -n 30 "$build/merge-$t.log"; exit 1; }
        echo "   seed corpus: $before -> $(find "fuzz/corpus/$t" -type f | wc -l) inputs"
    fi
    summary+=$(printf '%-10s %10s runs %8s exec/s  %-22s %6s s  (load %s)' "$t" "${executed:-?}" "${rate:-?}" \
        "${coverage:-?}" "$((elapsed_ms / 1000))" "$(cut -d' ' -f1-3 /proc/loadavg)")$'\n'
done
echo "== per target: executions, their rate, coverage reached, time"
printf '%s' "$summary"
