#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made on first use.
# "wine.sh --prepare" only makes the prefix, so that the first test program does not pay for it.
# "wine.sh --stop" ends the prefix's Wine server: one started without a display (while building)
# keeps every later program of that server from opening windows.
# VELMORA_WINE_DPI, when set as the prefix is made, gives its screen that many dots per inch.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine}
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64

# Test discovery starts several programs at once, so one of them makes the prefix while the
# others wait. The registry reaches the disk only when the server ends, so the prefix counts as
# made once system.reg is there.
prepare() {
  [ -f "$WINEPREFIX/system.reg" ] && [ -e "$WINEPREFIX/drive_c/windows/Fonts/sserife.fon" ] && return
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX/.velmora-lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    if [ -n "${VELMORA_WINE_DPI:-}" ]; then
      "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$VELMORA_WINE_DPI" /f >/dev/null 2>&1
    fi
    "$server" -w
  fi
  # Debian's Wine looks for the fonts it brings (fonts-wine) beside its data folder instead of
  # inside it, finds none and draws every face, "MS Sans Serif" and "Tahoma" too, with the wider
  # Liberation Sans. Linked into the prefix's font folder they are found as on Windows, so that
  # dialogs laid out in dialog units for those fonts show their texts whole.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ ! -e /usr/share/wine/fonts/sserife.fon ]; then
    echo "wine.sh: Wine's own fonts are missing (Debian package fonts-wine)" >&2
    exit 1
  fi
  if [ ! -e "$fonts/sserife.fon" ]; then
    mkdir -p "$fonts"
    for font in /usr/share/wine/fonts/*; do
      ln -sf "$font" "$fonts/"
    done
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
