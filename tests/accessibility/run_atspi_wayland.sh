#!/usr/bin/env bash
# Runs the AT-SPI client against PROGRAM on a private weston, with the program on Qt's Wayland
# platform and no X server to fall back on, inside a private D-Bus session. Weston runs inside
# a private Xvfb with its X11 back end, which gives it a seat; keys reach the program through
# weston's X window, and the clipboard is Wayland's (wl-copy).
#   run_atspi_wayland.sh PROGRAM [TEST...]
set -euo pipefail
source "$(dirname "$0")/../support/privatex.sh"
source "$(dirname "$0")/../support/privatewayland.sh"

work=$(mktemp -d)
xvfb_pid=
weston_pid=
trap 'stop_pids "$weston_pid" "$xvfb_pid"; rm -rf "$work"' EXIT

start_weston_in_xvfb "$work"

export VELMORA_PROGRAM=$1 VELMORA_PLATFORM=wayland HOME="$work/home"
mkdir -p "$HOME"
dbus-run-session -- /usr/bin/python3 -u "$(dirname "$0")/tst_atspi.py" "${@:2}" 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
