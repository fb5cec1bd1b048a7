# Sourced by scripts that need a private X server: start_xvfb WORK [SCREEN] starts Xvfb on a
# display it picks itself, waits until it accepts clients, sets xvfb_pid and exports DISPLAY.
# The caller stops it with the rest of its clean-up.
start_xvfb() {
  local work=$1 screen=${2:-1024x768x24}
  : >"$work/display"
  Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log" >&2
    echo "FAIL: Xvfb did not start" >&2
    exit 1
  fi
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# start_openbox WORK starts openbox, without a session manager, as the window manager of
# DISPLAY, which gives windows focus as on a desktop; logs to WORK/wm.log and sets wm_pid.
start_openbox() {
  openbox --sm-disable >"$1/wm.log" 2>&1 &
  wm_pid=$!
}

# start_openbox_in_xvfb WORK starts a private 1280x1024 Xvfb (start_xvfb) with openbox in it
# (start_openbox) and gives the clients a private runtime directory, WORK/runtime, as
# XDG_RUNTIME_DIR. Sets xvfb_pid and wm_pid.
start_openbox_in_xvfb() {
  start_xvfb "$1" 1280x1024x24
  start_openbox "$1"
  export XDG_RUNTIME_DIR="$1/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
