#!/usr/bin/env bash
# Speed and memory on large files, in one command from a clean clone:
# installs what is missing, builds the release targets it needs, generates
# the movements files once (kept outside the repository), times whole runs
# of ziroruze-batch against cat on the same files, then runs the
# micro-benchmarks of the per-row work, and sets the checks of a file with
# one faulty row in a hundred against those of the clean file, and those of
# a layout chosen by the file among 20 against those of a layout named. With the
# release preset's Qt build,
# it also drives the real window offscreen through both clicks on the same
# files and sets each click against the batch tool.
#
#   bench/run_benchmarks.sh [--quick] [--runs N] [--build DIR] [--no-micro] [--no-window]
#
#   --quick      100 000 rows only, and short micro-benchmarks
#   --runs N     timed pairs per file (default 5)
#   --build DIR  build folder (default build/release through the release
#                preset; any other folder is configured as that preset, without Qt)
#   --no-micro   skip the Google Benchmark programs
#   --no-window  skip the window's clicks
#
# The files go to $ZIRORUZE_BENCH_DIR, by default ~/.cache/ziroruze-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=(100000 1000000 4000000)
# The file whose checks are set against those of its clean twin.
faulty_rows=1000000
runs=5
build=build/release
micro=1
window=1
min_time=0.5
while [ $# -gt 0 ]; do
    case "$1" in
        --quick) sizes=(100000); faulty_rows=100000; min_time=0.1 ;;
        --runs) runs="$2"; shift ;;
        --build) build="$2"; shift ;;
        --no-micro) micro=0 ;;
        --no-window) window=0 ;;
        *) echo "run_benchmarks.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

./scripts/install-deps.sh
# GNU time reports the peak resident memory of each run.
if [ ! -x /usr/bin/time ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends time
fi

targets=(ziroruze-batch)
[ "$micro" -eq 1 ] && targets+=(hypertrack_bench field_bench)
if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
else
    # Another folder is built without Qt: no window to click there.
    window=0
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
        -DZIRORUZE_WITH_QT=OFF >/dev/null
fi
[ "$window" -eq 1 ] && targets+=(window_bench)
cmake --build "$build" --target "${targets[@]}"
batch="$PWD/$build/bin/ziroruze-batch"

# One folder per size, so that each file's output folder is its own. A file
# is made again only when the generator has changed since it was made.
data="${ZIRORUZE_BENCH_DIR:-$HOME/.cache/ziroruze-bench}"
stamp=$(sha256sum bench/generate_movements.py | cut -c1-16)
sources=()
for rows in "${sizes[@]}"; do
    folder="$data/$rows"
    file="$folder/movements.csv"
    if [ ! -f "$file" ] || [ "$(cat "$folder/generator" 2>/dev/null)" != "$stamp" ]; then
        mkdir -p "$folder"
        echo "Generating $rows rows into $file"
        python3 bench/generate_movements.py "$rows" "$file"
        echo "$stamp" > "$folder/generator"
    fi
    sources+=("$file:$rows")
done

echo
echo "== Whole runs: $build, $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
python3 bench/whole_runs.py "$batch" "${sources[@]}" --runs "$runs"

# One row in a hundred spoiled, spread through the file; its clean twin is
# the file of as many rows made above.
folder="$data/$faulty_rows"
faulty="$folder/faulty.csv"
if [ ! -f "$faulty" ] || [ "$(cat "$folder/generator-faulty" 2>/dev/null)" != "$stamp" ]; then
    mkdir -p "$folder"
    echo "Generating $faulty_rows rows, $((faulty_rows / 100)) of them faulty, into $faulty"
    python3 bench/generate_movements.py "$faulty_rows" "$faulty" --faulty $((faulty_rows / 100))
    echo "$stamp" > "$folder/generator-faulty"
fi
echo
echo "== The checks with $((faulty_rows / 100)) faulty rows in $faulty_rows, against the clean file"
python3 bench/faulty_checks.py "$batch" "$folder/movements.csv" "$faulty" --runs "$runs"
echo
echo "== The checks with the layout chosen by the file among 20, against --layout"
python3 bench/layout_choice.py "$batch" "$folder/movements.csv" layouts/bundled/Movimenti.trk --runs "$runs"

if [ "$window" -eq 1 ]; then
    echo
    echo "== The window (Qt, offscreen): each click against the batch tool"
    python3 bench/window_runs.py "$batch" "$PWD/$build/bin/window_bench" "${sources[@]}" --runs "$runs"
fi

if [ "$micro" -eq 1 ]; then
    echo
    echo "== Micro-benchmarks (per row)"
    for program in hypertrack_bench field_bench; do
        "$build/bin/$program" --benchmark_min_time="$min_time" 2>/dev/null
    done
fi
