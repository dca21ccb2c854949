#!/usr/bin/env bash
# Splits the same generated sources with two builds of ziroruze-batch and
# compares their outputs and logs byte for byte: a change that must leave
# every output as it was (the exact decimals, a refactoring) is checked on
# files of a million rows.
#
#   bench/same_output.sh OLD_BATCH NEW_BATCH [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."

old=$(realpath "$1")
new=$(realpath "$2")
rows=${3:-1000000}
layouts=$PWD/layouts/bundled
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
# Two seeds, each with another row limit, so that movements end elsewhere.
for case in "20251 198" "7 141" "99 100"; do
    read -r seed limit <<<"$case"
    mkdir -p "$work/old" "$work/new"
    python3 bench/generate_movements.py "$rows" "$work/old/m.csv" --seed "$seed"
    cp "$work/old/m.csv" "$work/new/m.csv"
    # Each in a folder of its own: a run empties the MovimentiDatev beside it.
    for build in old new; do
        (cd "$work/$build" && "${!build}" --layouts "$layouts" --rows "$limit" m.csv >log 2>&1) || true
    done
    if cmp "$work/old/MovimentiDatev/m_BL.CSV" "$work/new/MovimentiDatev/m_BL.CSV" &&
        cmp "$work/old/log" "$work/new/log"; then
        echo "seed $seed, $limit rows a movement: the same output ($(wc -c <"$work/new/MovimentiDatev/m_BL.CSV") bytes) and log"
    else
        echo "seed $seed, $limit rows a movement: the outputs differ" >&2
        status=1
    fi
    rm -rf "$work/old" "$work/new"
done
exit $status
