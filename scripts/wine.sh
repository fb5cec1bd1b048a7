#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests (it is the Windows build's test emulator).
#
# Every run has a Wine session of its own: a prefix copied from a template prefix, its own Wine
# server and its own X server (Xvfb), all ended and removed when the program has ended. So runs
# do not share a clipboard, a focus or a foreground window, any number of them can run side by
# side, and none sees what an earlier one left behind. VELMORA_WINE_DISPLAY=:N runs the program
# on that X display instead of a private one, for watching it.
#
# The template is WINEPREFIX (by default velmora-wine in the cache folder), made on first use;
# "wine.sh --prepare" only makes it. VELMORA_WINE_DPI, when set as it is made, gives its screen
# that many dots per inch; VELMORA_WINE_THEME=classic turns its visual style (Wine's Light theme,
# on in a new prefix) off, so that windows draw the classic look. "wine.sh --stop" ends a Wine
# server still running in the template.
#
# A Wine program now and then ends at once, before it ran, having written nothing (seen once in
# some hundreds of starts). A run that ends with a failing status without a single byte on
# standard output is therefore started once more, in a new session; a GoogleTest program writes
# its banner before its first test, so such a run ran no test. Every other failure is the
# program's own and is passed on as it is.
set -euo pipefail
template=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-wine}
template=${template%/}
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
source "$(dirname "$0")/../tests/support/privatex.sh"

# Test discovery may start several programs at once, so one of them makes the template while
# the others wait. The registry reaches the disk only when the server ends, so the template
# counts as made once system.reg is there.
prepare() {
  local fonts="$template/drive_c/windows/Fonts"
  [ -f "$template/system.reg" ] && [ -e "$fonts/sserife.fon" ] && return
  mkdir -p "$template"
  exec 9>"$template/.velmora-lock"
  flock 9
  if [ ! -f "$template/system.reg" ]; then
    WINEPREFIX=$template "$wine" wineboot -i >/dev/null 2>&1
    if [ -n "${VELMORA_WINE_DPI:-}" ]; then
      WINEPREFIX=$template "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
        /t REG_DWORD /d "$VELMORA_WINE_DPI" /f >/dev/null 2>&1
    fi
    if [ "${VELMORA_WINE_THEME:-}" = classic ]; then
      WINEPREFIX=$template "$wine" reg add \
        'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive \
        /t REG_SZ /d 0 /f >/dev/null 2>&1
    fi
    WINEPREFIX=$template "$server" -w
  fi
  # Debian's Wine looks for the fonts it brings (fonts-wine) beside its data folder instead of
  # inside it, finds none and draws every face, "MS Sans Serif" and "Tahoma" too, with the wider
  # Liberation Sans. Linked into the prefix's font folder they are found as on Windows, so that
  # dialogs laid out in dialog units for those fonts show their texts whole.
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

# Copies the template to prefix. The program files (700 MB, which Wine only reads once the
# prefix is made) become hard links; every other file, the registry first, is a copy of its own,
# so that nothing a run writes reaches the template.
copy_prefix() {
  local prefix=$1
  cp -al "$template" "$prefix" 2>/dev/null || {
    rm -rf "$prefix"
    cp -a "$template" "$prefix"
    return
  }
  find "$prefix" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.sys' \
    -o -iname '*.drv' -o -iname '*.nls' -o -iname '*.acm' -o -iname '*.ocx' -o -iname '*.cpl' \
    -o -iname '*.tlb' -o -iname '*.ds' -o -iname '*.com' -o -iname '*.ax' \) \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}

# The sessions live beside the template, on its file system. One whose wine.sh was killed (a
# test's time limit) is removed by the next run.
runs="$template.runs"
# Whether process pid still runs (a killed one that its parent has not reaped yet does not).
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
remove_stale_runs() {
  local run pid
  for run in "$runs"/*/; do
    # Another run may end and remove its own session at any moment.
    pid=$(cat "$run/owner" 2>/dev/null) || continue
    alive "$pid" && continue
    WINEPREFIX=${run}prefix "$server" -k 2>/dev/null || true
    pid=$(cat "$run/xvfb" 2>/dev/null) || pid=
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -rf "$run" 2>/dev/null || true
  done
}

session=
xvfb_pid=
end_session() {
  [ -n "$session" ] || return 0
  WINEPREFIX=$session/prefix "$server" -k 2>/dev/null || true
  WINEPREFIX=$session/prefix timeout 30 "$server" -w 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$session" 2>/dev/null || true
  session='' xvfb_pid=''
}
trap end_session EXIT

# Runs the program once in a new session; sets status and written (the bytes on stdout).
run_once() {
  mkdir -p "$runs"
  session=$(mktemp -d "$runs/XXXXXX")
  echo $$ >"$session/owner"
  copy_prefix "$session/prefix"
  if [ -n "${VELMORA_WINE_DISPLAY:-}" ]; then
    export DISPLAY=$VELMORA_WINE_DISPLAY
  else
    start_xvfb "$session"
    echo "$xvfb_pid" >"$session/xvfb"
  fi
  # The program writes into files that are passed on as they grow. Wine's own processes
  # (services, the desktop) inherit its output and keep it open until the session ends; were
  # that the caller's pipe, the caller would wait for them too.
  : >"$session/stdout"
  : >"$session/stderr"
  WINEPREFIX=$session/prefix "$wine" "$@" >>"$session/stdout" 2>>"$session/stderr" &
  local wine_pid=$!
  tail -s 0.1 --pid="$wine_pid" -c +1 -f "$session/stdout" &
  local out_pid=$!
  tail -s 0.1 --pid="$wine_pid" -c +1 -f "$session/stderr" >&2 &
  local err_pid=$!
  status=0
  wait "$wine_pid" || status=$?
  wait "$out_pid" "$err_pid" || true
  written=$(stat -c %s "$session/stdout")
  # The session ends in the background, apart from the caller's output, which is complete.
  (
    echo "$BASHPID" >"$session/owner"
    end_session
  ) </dev/null >/dev/null 2>&1 &
  session='' xvfb_pid=''
}

case "${1:-}" in
--stop)
  WINEPREFIX=$template "$server" -k 2>/dev/null || true
  WINEPREFIX=$template "$server" -w 2>/dev/null || true
  exit 0
  ;;
--prepare)
  prepare
  exit 0
  ;;
esac
prepare
remove_stale_runs
run_once "$@"
if [ "$status" -ne 0 ] && [ "$written" -eq 0 ]; then
  echo "wine.sh: $1 ended with status $status before it wrote anything;" \
    "Wine did not start it, so it is started once more" >&2
  run_once "$@"
fi
exit "$status"
