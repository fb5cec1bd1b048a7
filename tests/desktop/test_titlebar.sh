#!/usr/bin/env bash
# The title bar that Qt draws itself on Wayland, clicked as a user clicks it, on weston inside
# Xvfb: maximise and restore leave the program running with its dialog or box filling the room
# weston gives (which the protocol demands of a maximised window), minimise leaves it running,
# the box's close button closes the box alone and the dialog's ends the program.
#   test_titlebar.sh PROGRAM
set -euo pipefail
# Now and then weston inside Xvfb takes no pointer input at all for a whole run, whatever is
# tried; that run says so with status 75, and the whole test starts again with a new Xvfb and
# weston, at most three times.
if [ -z "${TITLEBAR_TRY:-}" ]; then
  for try in 1 2 3; do
    status=0
    TITLEBAR_TRY=$try "$0" "$@" || status=$?
    [ "$status" -ne 75 ] && exit "$status"
    echo "weston took no pointer input in run $try" >&2
  done
  exit 1
fi
here=$(dirname "$0")
source "$here/../support/privatex.sh"
source "$here/../support/privatewayland.sh"

program=$1
box_caption=$(basename "$program")
begin_private_session
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/program.log" ] && tail -n 20 "$work/program.log" >&2
  exit 1
}

# Qt's title bar: 30 pixels high, the buttons 18 wide with 5 between them, close at the right,
# then maximise, then minimise. Offsets of their centres from the window's right edge.
close_from_right=19
maximise_from_right=42
minimise_from_right=65
title_middle=15

# The place of the toplevel window with this title as weston's scene graph shows it:
# "x1 y1 x2 y2", or nothing while there is none in sight.
view_of() {
  timeout 1 weston-debug scene-graph 2>/dev/null >"$work/scene" || true
  awk -v title="top-level window '$1' of" '
    index($0, title) { found = 1; next }
    found && /position:/ { gsub(/[(),>-]/, " "); print $2, $3, $4, $5; exit }
    found && /View [0-9]+/ { found = 0 }' "$work/scene"
}

# Waits up to 10 s until the window's place satisfies the test, given x1 y1 x2 y2.
wait_for_view() {
  local title=$1 test=$2 what=$3 place
  for _ in $(seq 50); do
    place=$(view_of "$title")
    if [ -n "$place" ] && (set -- $place; eval "$test"); then
      echo "$place"
      return 0
    fi
    alive || fail "the program ended while waiting for $what"
    sleep 0.2
  done
  fail "$what (the window is at: ${place:-nowhere})"
}

wait_for_no_view() {
  for _ in $(seq 50); do
    [ -z "$(view_of "$1")" ] && return 0
    sleep 0.2
  done
  fail "$2"
}

alive() { kill -0 "$program_pid" 2>/dev/null; }

# How many pointer events the program was sent, in its Wayland log.
pointer_events() {
  grep -c -E 'wl_pointer@[0-9]+\.(enter|motion)\(' "$work/program.log" || true
}

# Clicks the button of the window placed at x1 y1 x2 y2 that is offset from its right edge,
# once the program has seen the pointer there: a busy machine may take its time.
click_button() {
  local offset=$1 before
  shift
  before=$(pointer_events)
  # A motion that weston takes before the window can have the pointer is lost: moved again,
  # a pixel aside, until one arrives.
  for try in $(seq 10); do
    # Out of weston's window first, then in: weston follows the pointer from the moment the X
    # server tells it that the pointer came in, which a move inside its window never does.
    xdotool mousemove 1279 1023
    xdotool mousemove --window "$weston_window" $(($3 - offset + try % 2)) $(($2 + title_middle))
    for _ in $(seq 10); do
      [ "$(pointer_events)" -gt "$before" ] && break 2
      sleep 0.1
    done
  done
  if [ "$(pointer_events)" -le "$before" ]; then
    echo "the pointer never reached the program" >&2
    exit 75
  fi
  sleep 0.2
  xdotool click 1
}

# A short pause after a click, then the program must still run, with no protocol error.
still_running() {
  sleep 1
  alive || fail "the program ended after $1"
  grep -q "Protocol error\|protocol error" "$work/program.log" && fail "protocol error after $1"
  echo "alive after $1"
}

start_program() {
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  dialog=$(wait_for_view Velmora 'true' "the dialog on weston")
  # Drawn and given the keyboard, so that it answers the title bar and keys. Now and then
  # weston's X window has lost the X server's focus by then, and weston hands out no input
  # until it has it again.
  for try in 1 2 3; do
    for _ in $(seq 30); do
      grep -q -E 'wl_keyboard@[0-9]+\.enter\(' "$work/program.log" && break 2
      sleep 0.1
    done
    xdotool windowfocus "$weston_window" mousemove --window "$weston_window" 1 1
  done
  grep -q -E 'wl_keyboard@[0-9]+\.enter\(' "$work/program.log" ||
    fail "weston gave the dialog no keyboard"
}

start_xvfb "$work" 1280x1024x24
start_weston "$work" x11-backend.so --width=1024 --height=768 --debug
weston_window=$(timeout 10 xdotool search --sync --onlyvisible --classname '^weston' | head -n 1)
xdotool windowfocus "$weston_window"
# What weston gives a maximised window: the output below its panel.
full='[ "$1" -eq 0 ] && [ "$3" -eq 1024 ] && [ "$4" -eq 768 ] && [ "$2" -gt 0 ]'

echo "== the dialog: maximise, restore, minimise"
start_program
echo "dialog at $dialog"
normal=$dialog
click_button $maximise_from_right $dialog
maximised=$(wait_for_view Velmora "$full" "the dialog maximised")
echo "maximised at $maximised"
still_running "maximising the dialog"
click_button $maximise_from_right $maximised
restored=$(wait_for_view Velmora \
  "[ \$((\$3 - \$1)) -eq $(($(set -- $normal; echo $(($3 - $1))))) ]" "the dialog restored")
echo "restored at $restored"
still_running "restoring the dialog"

echo "== a box: maximise, restore, close"
xdotool key Return
box=$(wait_for_view "$box_caption" 'true' "the box")
echo "box at $box"
box_width=$(set -- $box; echo $(($3 - $1)))
click_button $maximise_from_right $box
maximised=$(wait_for_view "$box_caption" "$full" "the box maximised")
echo "box maximised at $maximised"
still_running "maximising the box"
click_button $maximise_from_right $maximised
box=$(wait_for_view "$box_caption" "[ \$((\$3 - \$1)) -eq $box_width ]" "the box restored")
still_running "restoring the box"
click_button $close_from_right $box
wait_for_no_view "$box_caption" "the box's close button left it open"
still_running "closing the box"
[ -n "$(view_of Velmora)" ] || fail "the dialog went with the box"

echo "== a box: minimise"
xdotool key Return
box=$(wait_for_view "$box_caption" 'true' "the box again")
click_button $minimise_from_right $box
still_running "minimising the box"
stop_pids "$program_pid"
program_pid=

echo "== the dialog: minimise"
start_program
click_button $minimise_from_right $dialog
still_running "minimising the dialog"
stop_pids "$program_pid"
program_pid=

echo "== the dialog: close"
start_program
click_button $close_from_right $dialog
for _ in $(seq 50); do
  alive || break
  sleep 0.2
done
alive && fail "the program still runs after its close button"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
echo "titlebar: ok"
