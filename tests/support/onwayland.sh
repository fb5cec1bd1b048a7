#!/usr/bin/env bash
# Runs COMMAND as a client of a private weston, with Qt on its Wayland platform and no X server
# to fall back on, and stops weston afterwards; exits with COMMAND's status. Weston runs inside
# a private Xvfb with its X11 back end, which gives it a seat: keyboard focus, an active window
# and a clipboard, all of which a headless weston lacks.
#   onwayland.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/privatex.sh"
source "$(dirname "$0")/privatewayland.sh"

work=$(mktemp -d)
xvfb_pid=
weston_pid=
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && wait "$weston_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1280x1024x24
start_weston "$work" x11-backend.so --width=1024 --height=768
# Weston's seat has the keyboard while its X window has the focus, which nothing else takes.
weston_window=$(timeout 10 xdotool search --sync --classname '^weston' | head -n 1)
xdotool windowfocus "$weston_window"
unset DISPLAY
export QT_QPA_PLATFORM=wayland
status=0
"$@" || status=$?
exit "$status"
