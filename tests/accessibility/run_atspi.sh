#!/usr/bin/env bash
# Runs the AT-SPI client against PROGRAM on a private X server with a window manager, inside
# a private D-Bus session whose accessibility bus starts on demand.
#   run_atspi.sh PROGRAM [TEST...]
set -euo pipefail
source "$(dirname "$0")/../support/privatex.sh"

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"
start_openbox "$work"

export VELMORA_PROGRAM=$1 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The system's Python, which has the GObject bindings, whatever python3 is first in PATH.
dbus-run-session -- /usr/bin/python3 -u "$(dirname "$0")/tst_atspi.py" "${@:2}" 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
