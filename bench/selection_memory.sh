#!/usr/bin/env bash
# What selecting a pasted order of 10^7 mice with Shift+End costs the real program under X
# (Xvfb with openbox), and what another program's paste of that primary selection costs it.
# Run by hand on a build of the program (the release build by default); the tests do not run it.
#   bench/selection_memory.sh [PROGRAM]
# VELMORA_MICE sets the order's length.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
program=${1:-build/release/app/velmora}
[ -x "$program" ] || { echo "no program at $program: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
program=$(realpath "$program")

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
start_xvfb "$work" 1280x1024x24
pids+=("$xvfb_pid")
start_openbox "$work"
pids+=("$wm_pid")
export VELMORA_PROGRAM=$program
dbus-run-session -- /usr/bin/python3 -u bench/selection_memory.py 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
