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
trap 'stop_pids "$weston_pid" "$xvfb_pid"; rm -rf "$work"' EXIT

start_weston_in_xvfb "$work"
unset DISPLAY
export QT_QPA_PLATFORM=wayland
status=0
"$@" || status=$?
exit "$status"
