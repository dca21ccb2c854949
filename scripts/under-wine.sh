#!/usr/bin/env bash
# Runs a command that starts Windows programs through wine, in a wine prefix
# of its own made for this run and removed after it: no dialogs, no debug
# output, and no wineserver left behind. As root the command runs as
# "nobody", since wine lets root write read-only files; the build folder
# given is handed to that user first.
#
#   scripts/under-wine.sh BUILD_DIR COMMAND...
set -euo pipefail

build_dir=$1
shift

session=$(mktemp -d /tmp/ziroruze-wine.XXXXXX)
# wineserver starts in the prefix, so the folder is there before wine fills it.
mkdir "$session/prefix"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$build_dir" "$session"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
    # The tests read the source tree too: a folder above it that others may
    # not pass through (a clone in a private temporary folder) gets search
    # permission only, so that nothing in it can be listed.
    # From the top down: a folder is reached only through those above it.
    path=
    IFS=/ read -ra names <<<"$(cd "$build_dir" && pwd)"
    for name in "${names[@]}"; do
        [ -n "$name" ] || continue
        path=$path/$name
        if ! "${as_user[@]}" test -x "$path"; then
            echo "under-wine.sh: $path made passable for nobody (chmod o+x)" >&2
            chmod o+x "$path"
        fi
    done
fi

export WINEPREFIX=$session/prefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$session
# Temporary files of the run's own tools (the window tests' display prefixes,
# cmake/wine-display.sh) go with the session too.
export TMPDIR=$session
# Wine names files on Linux in the locale's character set: UTF-8, so that
# every Windows name has a Linux one.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

in_session() {
    "${as_user[@]}" env PATH="$PATH" HOME="$HOME" TMPDIR="$TMPDIR" WINEPREFIX="$WINEPREFIX" WINEDEBUG="$WINEDEBUG" \
        WINEARCH="$WINEARCH" WINEDLLOVERRIDES="$WINEDLLOVERRIDES" LC_ALL="$LC_ALL" "$@"
}

finish() {
    # A wineserver left running would keep the prefix busy and the caller waiting.
    in_session wineserver -k 2>/dev/null || true
    rm -rf "$session"
}
trap finish EXIT

# One wineserver serves every program of the run instead of one per start.
# The prefix is made, and wine's own services started, before the tests
# start wine two at a time; the services get no standard streams, which a
# test's would keep open, and its runner waiting, after the test ended.
in_session wineserver --persistent
in_session wineboot --init </dev/null >/dev/null 2>&1
in_session "$@"
