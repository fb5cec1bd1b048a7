#!/usr/bin/env bash
# Runs COMMAND as a client of a private weston, with Qt on its Wayland platform and no X server
# to fall back on, and stops weston afterwards; exits with COMMAND's status. Weston runs inside
# a private Xvfb with its X11 back end, which gives it a seat: keyboard focus, an active window
# and a clipboard, all of which a headless weston lacks.
#
# Qt 6.4's Wayland client now and then aborts inside libwayland ("wl_proxy_unref: Assertion
# `proxy->refcount > 0' failed") when its two event threads and the main thread dispatch at
# once, a fault of Qt's own that later versions mend. A run that ends with that line, and only
# such a run, is started once more with a new Xvfb and weston; every other failure stands.
#   onwayland.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/privatex.sh"
source "$(dirname "$0")/privatewayland.sh"

work=$(mktemp -d)
xvfb_pid=
weston_pid=
trap 'stop_pids "$weston_pid" "$xvfb_pid"; rm -rf "$work"' EXIT

qt_race="wl_proxy_unref: Assertion \`proxy->refcount > 0' failed"
for run in 1 2; do
  mkdir -p "$work/run$run"
  status=0
  (
    trap 'stop_pids "$weston_pid" "$xvfb_pid"' EXIT
    start_weston_in_xvfb "$work/run$run"
    unset DISPLAY
    export QT_QPA_PLATFORM=wayland
    status=0
    "$@" || status=$?
    exit "$status"
  ) 2>&1 | tee "$work/run$run/output" || status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ "$run" -eq 2 ] || ! grep -qF "$qt_race" "$work/run$run/output"; then
    exit "$status"
  fi
  echo "onwayland.sh: Qt's Wayland client failed its own assertion; the run starts once more" >&2
done
