#!/usr/bin/env bash
# What selecting a pasted order of 10^7 mice with Shift+End costs the real program under X
# (Xvfb with openbox), and what another program's paste of that primary selection costs it.
# Run by hand on a build of the program (the release build by default); the tests do not run it.
#   bench/selection_memory.sh [PROGRAM]
# VELMORA_MICE sets the order's length.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
source tests/support/privatewayland.sh
program=${1:-build/release/app/velmora}
[ -x "$program" ] || { echo "no program at $program: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
program=$(realpath "$program")

begin_private_session
start_openbox_in_xvfb "$work"
export VELMORA_PROGRAM=$program
dbus-run-session -- /usr/bin/python3 -u bench/selection_memory.py 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
