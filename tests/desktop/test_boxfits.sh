#!/usr/bin/env bash
# The long report's box on weston, whose panel Qt is not told of: typed into the real program
# on Wayland at scale 1 and 2, the answer for a hundred mice comes in a box as tall as the room
# allows that is wholly on screen below the panel, its OK button included.
#   test_boxfits.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/privatex.sh"
source "$here/../support/privatewayland.sh"

program=$1
box_caption=$(basename "$program")
begin_private_session
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The place of a view in weston's scene graph, "x1 y1 x2 y2", found by its description.
view_of() {
  timeout 1 weston-debug scene-graph 2>/dev/null >"$work/scene" || true
  awk -v what="$1" '
    index($0, what) { found = 1; next }
    found && /position:/ { gsub(/[(),>-]/, " "); print $2, $3, $4, $5; exit }
    found && /View [0-9]+/ { found = 0 }' "$work/scene"
}

wait_for_view() {
  local place
  for _ in $(seq 50); do
    place=$(view_of "$1")
    [ -n "$place" ] && { echo "$place"; return 0; }
    [ -z "$program_pid" ] || kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for $2"
    sleep 0.2
  done
  fail "$2 never showed"
}

order=$(seq -s, 1 100)
for scale in 1 2; do
  echo "== scale $scale"
  start_xvfb "$work" $((1024 * scale + 100))x$((768 * scale + 100))x24
  start_weston "$work" x11-backend.so --width=1024 --height=768 --scale=$scale --debug
  weston_window=$(timeout 10 xdotool search --sync --onlyvisible --classname '^weston' | head -n 1)
  xdotool windowfocus "$weston_window"
  # The panel's view is in the scene a moment before the shell has placed it.
  for _ in $(seq 50); do
    panel=$(wait_for_view "panel for output" "weston's panel")
    panel_bottom=$(set -- $panel; echo "$4")
    [ "$panel_bottom" -gt 0 ] && break
    sleep 0.2
  done
  [ "$panel_bottom" -gt 0 ] || fail "no panel: $panel"
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  wait_for_view "top-level window 'Velmora' of" "the dialog" >/dev/null
  for _ in $(seq 100); do
    grep -q -E 'wl_keyboard@[0-9]+\.enter\(' "$work/program.log" && break
    sleep 0.1
  done
  xdotool type --delay 5 "$order"
  xdotool key Return
  box=$(wait_for_view "top-level window '$box_caption' of" "the report's box")
  echo "panel ends at $panel_bottom, box at $box"
  set -- $box
  # The long report fills most of the screen; a short box would mean the order went astray.
  [ $(($4 - $2)) -gt 400 ] || fail "the box is only $(($4 - $2)) high: not the long report"
  [ "$2" -ge "$panel_bottom" ] || fail "the box's top $2 is under the panel (to $panel_bottom)"
  [ "$4" -le 768 ] || fail "the box reaches $4, below the screen's 768"
  [ "$1" -ge 0 ] && [ "$3" -le 1024 ] || fail "the box is wider than the screen: $box"
  stop_pids "$program_pid" "$weston_pid" "$xvfb_pid"
  program_pid= weston_pid= xvfb_pid=
done
echo "boxfits: ok"
