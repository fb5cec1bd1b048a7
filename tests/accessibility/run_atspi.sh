#!/usr/bin/env bash
# Runs the AT-SPI client against PROGRAM on a private X server with a window manager, inside
# a private D-Bus session whose accessibility bus starts on demand.
#   run_atspi.sh PROGRAM
set -euo pipefail

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The X server picks a free display itself and tells its number once it accepts clients.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
# A window manager gives the dialog focus, as on a desktop.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!

export VELMORA_PROGRAM=$1 HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The system's Python, which has the GObject bindings, whatever python3 is first in PATH.
dbus-run-session -- /usr/bin/python3 -u "$(dirname "$0")/tst_atspi.py" 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
