#!/usr/bin/env bash
# The real program as desktops see it: under X its window's class is the one its desktop entry
# names and it carries the program's icon; on Wayland, with no X server, it starts natively with
# the desktop entry's name as its app id, shows its dialog and ends on Esc.
#   test_desktop.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/privatex.sh"
source "$here/../support/privatewayland.sh"

program=$1
entry=$2
id=$(basename "$entry" .desktop)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
begin_private_session
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"

# Waits up to 20 s until the program's Wayland log matches the pattern.
wait_for_log() {
  for _ in $(seq 200); do
    grep -q -E "$1" "$work/program.log" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  tail -n 20 "$work/program.log" >&2
  fail "$2"
}

echo "== no window system: told in German, an error status and no abort"
mkdir -p "$work/empty-runtime"
chmod 700 "$work/empty-runtime"
# (what QT_QPA_PLATFORM says, or nothing for Qt's own choice)
for platform in "" wayland xcb no-such-platform; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/empty-runtime" \
    ${platform:+QT_QPA_PLATFORM=$platform} timeout 20 "$program" >"$work/program.log" 2>&1 ||
    status=$?
  echo "platform '${platform}': exit status $status"
  [ "$status" -eq 1 ] || { cat "$work/program.log"; fail "exit status $status without a window system"; }
  grep -q "Das Programm kann kein Fenster öffnen" "$work/program.log" ||
    { cat "$work/program.log"; fail "no German message without a window system"; }
done

echo "== X: window class and icon"
start_xvfb "$work"
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
# Mapped, so that Qt has set all of the window's properties.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1) ||
  { cat "$work/program.log"; fail "no Velmora window under X"; }
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[[ "$class" == *", \"$wm_class\"" ]] || fail "window class is not $wm_class: $class"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "no 32 x 32 window icon"
stop_pids "$program_pid" "$xvfb_pid"
program_pid= xvfb_pid=

echo "== Wayland, headless: app id"
start_weston "$work" headless-backend.so
# Nothing tells Qt which platform to take but the compositor's socket.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
wait_for_log 'xdg_toplevel@[0-9]+\.set_app_id\(' "no Wayland toplevel"
app_id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)").*/\1/p' "$work/program.log" | head -n 1)
echo "app id: $app_id"
[ "$app_id" = "$id" ] || fail "app id is $app_id, not $id"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Velmora")' "$work/program.log" || fail "title"
wait_for_log 'wl_surface@[0-9]+\.attach\(wl_buffer@' "the dialog was never drawn"
stop_pids "$program_pid" "$weston_pid"
program_pid= weston_pid=

echo "== Wayland, weston inside Xvfb: Esc ends the program"
start_xvfb "$work"
start_weston "$work" x11-backend.so --width=800 --height=600
weston_window=$(timeout 10 xdotool search --sync --classname '^weston' | head -n 1)
xdotool windowfocus "$weston_window"
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
wait_for_log 'wl_keyboard@[0-9]+\.enter\(' "the dialog never got the keyboard"
# Through the X server's test extension to the window with the focus, weston's.
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after Esc"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { tail -n 20 "$work/program.log"; fail "exit status $status after Esc"; }
echo "desktop: ok"
