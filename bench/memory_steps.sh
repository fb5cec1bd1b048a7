#!/usr/bin/env bash
# Measures what the real program needs for a pasted order of 10^7 mice, on X (Xvfb with
# openbox) or on Wayland (the program native on a private weston): for the paste, Enter until
# the result box shows and Ctrl+C in the box, the least `ulimit -v` limit at which the step is
# done (on a grid of 10 MB) and the peak resident size without a limit. Run by hand on a build
# of the program (the release build by default); the tests do not run it.
#   bench/memory_steps.sh x|wayland [PROGRAM]
# VELMORA_MICE sets the order's length, VELMORA_RANGE="LOW,HIGH,STEP" the grid in MB.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
source tests/support/privatewayland.sh
platform=${1:?x or wayland}
[ "$platform" = x ] || [ "$platform" = wayland ] || { echo "x or wayland, not $platform" >&2; exit 2; }
program=${2:-build/release/app/velmora}
[ -x "$program" ] || { echo "no program at $program: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
program=$(realpath "$program")
scripts/deps.sh bench

begin_private_session
if [ "$platform" = wayland ]; then
  start_weston_in_xvfb "$work"
  export VELMORA_PLATFORM=wayland
else
  start_openbox_in_xvfb "$work"
  export VELMORA_PLATFORM=xcb
fi
export VELMORA_PROGRAM=$program
dbus-run-session -- /usr/bin/python3 -u bench/memory_steps.py 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
