#!/usr/bin/env bash
# Runs a command that starts Windows programs through wine, in a wine prefix
# of its own made for this run and removed after it: no dialogs, no debug
# output, and no wineserver left behind. As root the command runs as an
# ordinary user, since wine lets root write read-only files, which Windows
# never does; nothing outside the run's temporary folder changes owner or
# mode for it.
#
#   scripts/under-wine.sh BUILD_DIR COMMAND...
set -euo pipefail

build_dir=$1
shift

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # A user namespace that maps root, and root alone, to an id no account
    # has: the command runs without privileges, and root's files are its
    # own there. So it reads and writes the build folder, the sources and
    # the session where they are, a read-only file stays read-only, and what
    # it creates is root's on the disk. The id is not nobody's, whose wine
    # folder (/tmp/.wine-<uid>) another user's run may hold.
    # Its environment is only what in_session passes.
    as_user=(unshare --user --map-user=65533 --map-group=65533 env -i)
    if ! "${as_user[@]}" /bin/true; then
        echo "under-wine.sh: as root the tests run in a user namespace (unshare --user)," \
            "which this system refuses; run them as an ordinary user" >&2
        exit 1
    fi
    # Earlier versions of this script gave the build folder to nobody, whose
    # files the namespace may not write.
    if ! "${as_user[@]}" /usr/bin/test -w "$build_dir"; then
        echo "under-wine.sh: $build_dir is not root's (an earlier run gave it to nobody):" \
            "chown -R root:root $build_dir" >&2
        exit 1
    fi
fi

session=$(mktemp -d /tmp/ziroruze-wine.XXXXXX)
# wineserver starts in the prefix, so the folder is there before wine fills it.
mkdir "$session/prefix"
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
# N: is a network drive, which has no Recycle Bin, for the tests of what
# becomes of files the Recycle Bin cannot take. Wine reads a drive's type when
# it starts its services: they start again.
in_session mkdir "$session/network-drive"
in_session ln -s "$session/network-drive" "$WINEPREFIX/dosdevices/n:"
in_session wine reg add 'HKLM\Software\Wine\Drives' /v n: /t REG_SZ /d network /f >/dev/null 2>&1
in_session wineserver -k
in_session wineserver --persistent
in_session wineboot </dev/null >/dev/null 2>&1
in_session "$@"
