#!/usr/bin/env bash
# Records the owner, group and mode of everything in the project tree and of
# every folder above it, and compares them with a record made before: a run
# may add files, its runner's own, but changes neither the owner nor the
# mode of anything that was there.
#
#   scripts/tree-owners.sh record FILE
#   scripts/tree-owners.sh compare FILE    # names each difference, exits 1 on any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

list() {
    local folder=$root
    while [ "$folder" != / ]; do
        folder=$(dirname "$folder")
        stat -c '%u:%g %a %n' "$folder"
    done
    find "$root" -printf '%U:%G %m %p\n'
}

case ${1:-} in
record) list >"$2" ;;
compare)
    list | awk -v runner="$(id -u):$(id -g)" '
        { path = substr($0, length($1) + length($2) + 3); now = $1 " " $2 }
        NR == FNR { before[path] = now; next }
        path in before && before[path] != now {
            print "tree-owners.sh: " path " was " before[path] ", is " now; changed = 1
        }
        !(path in before) && $1 != runner {
            print "tree-owners.sh: " path " is new and belongs to " $1 ", not to " runner; changed = 1
        }
        END { exit changed }' "$2" - >&2
    ;;
*)
    echo "usage: $0 record|compare FILE" >&2
    exit 2
    ;;
esac
