# Sourced by scripts that need a private Wayland compositor: start_weston WORK BACKEND [ARGS...]
# starts weston with that back end (headless-backend.so, or x11-backend.so inside the DISPLAY
# it is given) in a runtime directory of its own under WORK, waits until its socket is there,
# sets weston_pid and exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY. The caller stops it with
# the rest of its clean-up.
start_weston() {
  local work=$1 backend=$2
  shift 2
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # No weston.ini of the user's, and no screen blanking during a slow test.
  weston --no-config --backend="$backend" --use-pixman --socket=wayland-test --idle-time=0 \
    "$@" >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$XDG_RUNTIME_DIR/wayland-test" ]; then
    cat "$work/weston.log" >&2
    echo "FAIL: weston did not start" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=wayland-test
}

# stop_pids PID... kills and reaps each process named; empty names are skipped.
stop_pids() {
  local pid
  for pid in "$@"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
}

# begin_private_session makes a temporary folder, sets work to it, clears program_pid,
# wm_pid, weston_pid and xvfb_pid, and on exit stops those four (in that order) and removes the
# folder; HOME becomes an empty folder inside it.
begin_private_session() {
  work=$(mktemp -d)
  program_pid=
  wm_pid=
  weston_pid=
  xvfb_pid=
  trap 'stop_pids "$program_pid" "$wm_pid" "$weston_pid" "$xvfb_pid"; rm -rf "$work"' EXIT
  export HOME="$work/home"
  mkdir -p "$HOME"
}

# start_weston_in_xvfb WORK starts a private 1280x1024 Xvfb (start_xvfb, from privatex.sh) and a
# 1024x768 weston inside it on its X11 back end, which gives weston a seat: keyboard focus, an
# active window and a clipboard, all of which a headless weston lacks. Weston's seat has the
# keyboard while its X window has the focus, which nothing else takes. Sets xvfb_pid and
# weston_pid; DISPLAY stays the Xvfb's.
start_weston_in_xvfb() {
  local window
  start_xvfb "$1" 1280x1024x24
  start_weston "$1" x11-backend.so --width=1024 --height=768
  window=$(timeout 10 xdotool search --sync --classname '^weston' | head -n 1)
  xdotool windowfocus "$window"
}
