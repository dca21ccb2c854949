#!/bin/sh
# Runs a Windows program under wine on a virtual X display of its own, so
# that its windows need no desktop and appear on none.
#
# The program gets a wine prefix of its own, one per user, build folder and
# screen resolution (ZIRORUZE_WINE_DPI, 96 unless given), in the temporary
# folder ($TMPDIR, which scripts/under-wine.sh points into its session):
# wine's desktop process belongs to the display it first ran on, so a prefix
# shared with programs on other displays would outlive this one's. The
# prefix's processes end with the program. The same runs as root and as an
# unprivileged user.
set -eu
dpi=${ZIRORUZE_WINE_DPI:-96}
build_key=$(printf '%s' "$(cd "$(dirname "$1")" && pwd)" | cksum | cut -d' ' -f1)
WINEPREFIX="${TMPDIR:-/tmp}/ziroruze-wine-display-$(id -u)-$build_key-$dpi"
# No debug output, and no offer to install Mono or Gecko in a new prefix.
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
# Wine makes a prefix only in a folder its user owns, which /tmp is not for
# anyone but root: the prefix's own folder is made first.
mkdir -p -m 700 "$WINEPREFIX"
# Without a window manager on the display, wine draws the windows' frames
# and captions itself.
if [ ! -e "$WINEPREFIX/.ziroruze-ready" ]; then
    if ! { wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f; } >/dev/null; then
        echo "wine-display.sh: the wine prefix $WINEPREFIX could not be set up" >&2
        exit 1
    fi
    wineserver -w
    touch "$WINEPREFIX/.ziroruze-ready"
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 2560x1600x24 -nolisten tcp" \
    sh -c 'status=0; wine "$@" || status=$?; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; exit $status' \
    wine-display "$@"
