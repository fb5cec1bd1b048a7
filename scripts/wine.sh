#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use.
# "wine.sh --prepare" only makes the prefix, so that the first test program does not pay for it.
# "wine.sh --stop" ends the prefix's Wine server: one started without a display (while building)
# keeps every later program of that server from opening windows.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine}
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64

# Test discovery starts several programs at once, so one of them makes the prefix while the
# others wait. The registry reaches the disk only when the server ends, so the prefix counts as
# made once system.reg is there.
prepare() {
  [ -f "$WINEPREFIX/system.reg" ] && return
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX/.velmora-lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    "$server" -w
  fi
  flock -u 9
  exec 9>&-
}

case "${1:-}" in
--stop)
  "$server" -k 2>/dev/null || true
  "$server" -w 2>/dev/null || true
  exit 0
  ;;
--prepare)
  prepare
  exit 0
  ;;
esac
prepare
exec "$wine" "$@"
