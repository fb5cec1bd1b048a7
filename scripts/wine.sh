#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use.
# "wine.sh --stop" ends the prefix's Wine server: one started without a display (while building)
# keeps every later program of that server from opening windows.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine}
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
if [ "${1:-}" = --stop ]; then
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  /usr/lib/wine/wineserver64 -w 2>/dev/null || true
  exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
fi
exec "$wine" "$@"
