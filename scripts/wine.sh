#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine}
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
fi
exec "$wine" "$@"
