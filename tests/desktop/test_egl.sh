#!/usr/bin/env bash
# Which EGL the real program takes on Wayland, on a headless weston: by default the EGL
# library without OpenGL installed with the program, and no graphics driver, with Qt's title bar
# all the same; the system's drivers when the user names EGL libraries or Qt's buffers, or when
# the program is installed without the library. Under X the program loads neither, and the help
# viewer it starts inherits the user's environment, not the variable that names the library.
#   test_egl.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/privatex.sh"
source "$here/../support/privatewayland.sh"

program=$(realpath "$1")
begin_private_session
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/program.log" ] && tail -n 20 "$work/program.log" >&2
  exit 1
}

mesa_vendor=$(ls /usr/share/glvnd/egl_vendor.d/*mesa*.json 2>/dev/null | head -n 1 || true)
[ -n "$mesa_vendor" ] || fail "no EGL vendor of Mesa is installed (libegl-mesa0)"
# The program alone, without the library in its place, and with its description alone.
mkdir -p "$work/alone/bin" "$work/described/bin" "$work/described/libexec/velmora"
cp "$program" "$work/alone/bin/"
alone="$work/alone/bin/$(basename "$program")"
cp "$program" "$work/described/bin/"
cp "$(dirname "$program")/../libexec/velmora/velmora-egl.json" "$work/described/libexec/velmora/"
described="$work/described/bin/$(basename "$program")"

# The dialog's height on weston as its scene graph shows it, or nothing while there is none.
dialog_height() {
  timeout 1 weston-debug scene-graph 2>/dev/null >"$work/scene" || true
  awk 'index($0, "top-level window '"'"'Velmora'"'"' of") { found = 1; next }
    found && /position:/ { gsub(/[(),>-]/, " "); print $5 - $3; exit }
    found && /View [0-9]+/ { found = 0 }' "$work/scene"
}

# Which EGL the running program has mapped: ours, mesa, both or none.
egl_of() {
  local maps ours=0 mesa=0
  maps=$(cat "/proc/$program_pid/maps")
  grep -q 'velmora-egl\.so' <<<"$maps" && ours=1
  grep -q -E 'libEGL_mesa|_dri\.so' <<<"$maps" && mesa=1
  case "$ours$mesa" in 10) echo ours ;; 01) echo mesa ;; 11) echo both ;; *) echo none ;; esac
}

# The variable that names EGL libraries as the program was started with it, or "-" for none.
vendor_variable() {
  tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^__EGL_VENDOR_LIBRARY_FILENAMES=//p' |
    grep . || echo -
}

start_weston "$work" headless-backend.so --width=1024 --height=768 --debug

# (row | the program | its environment | its EGL | title bar | its variable)
rows=(
  "own|$program||ours|yes|-"
  "user-vendors|$program|__EGL_VENDOR_LIBRARY_FILENAMES=$mesa_vendor|mesa|yes|$mesa_vendor"
  "user-dirs|$program|__EGL_VENDOR_LIBRARY_DIRS=/usr/share/glvnd/egl_vendor.d|mesa|yes|-"
  "user-buffers|$program|QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=wayland-egl|mesa|yes|-"
  "no-library|$alone||mesa|yes|-"
  "description-alone|$described||mesa|yes|-"
  "no-title-bar|$program|QT_WAYLAND_DISABLE_WINDOWDECORATION=1|ours|no|-"
)
declare -A height
for row in "${rows[@]}"; do
  IFS='|' read -r name binary environment want_egl want_bar want_variable <<<"$row"
  env -u DISPLAY QT_QPA_PLATFORM=wayland $environment "$binary" >"$work/program.log" 2>&1 &
  program_pid=$!
  h=
  for _ in $(seq 100); do
    h=$(dialog_height)
    [ -n "$h" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended"
    sleep 0.2
  done
  [ -n "$h" ] || fail "$name: no dialog on weston"
  height[$name]=$h
  egl=$(egl_of)
  variable=$(vendor_variable)
  echo "$name: EGL $egl, dialog $h pixels high, variable $variable"
  [ "$egl" = "$want_egl" ] || fail "$name: EGL $egl, not $want_egl"
  [ "$variable" = "$want_variable" ] || fail "$name: the variable is '$variable', not '$want_variable'"
  # Nothing said about EGL or Qt's buffers on the way.
  if grep -i -E 'egl|buffer integration' "$work/program.log"; then
    fail "$name: the program spoke of EGL"
  fi
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
done

# Qt's title bar makes the window taller than the dialog alone by its 30 pixels and more.
bare=${height[no-title-bar]}
for row in "${rows[@]}"; do
  IFS='|' read -r name _ _ _ want_bar _ <<<"$row"
  [ "$want_bar" = yes ] || continue
  [ "${height[$name]}" -ge $((bare + 30)) ] ||
    fail "$name: no title bar (${height[$name]} pixels high, $bare without one)"
done
stop_pids "$weston_pid"
weston_pid=

echo "== X: neither the library nor a driver; the help viewer gets the user's environment"
# The program with its library in its place and a help file beside it, and a viewer that notes
# what it got.
mkdir -p "$work/helped/bin" "$work/helped/libexec" "$work/bin"
cp "$program" "$work/helped/bin/"
cp -r "$(dirname "$program")/../libexec/velmora" "$work/helped/libexec/"
helped="$work/helped/bin/$(basename "$program")"
echo help >"$helped.HLP"
printf '#!/bin/sh\nenv >"%s"\n' "$work/viewer.env" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
start_xvfb "$work"
# (row | its environment | the viewer's variable)
x_rows=(
  "x-own||-"
  "x-user-vendors|__EGL_VENDOR_LIBRARY_FILENAMES=$mesa_vendor|$mesa_vendor"
)
for row in "${x_rows[@]}"; do
  IFS='|' read -r name environment want_variable <<<"$row"
  rm -f "$work/viewer.env"
  env -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION QT_QPA_PLATFORM=xcb \
    PATH="$work/bin:$PATH" $environment "$helped" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1) ||
    fail "$name: no Velmora window under X"
  egl=$(egl_of)
  [ "$egl" = none ] || fail "$name: EGL $egl under X"
  xdotool key --window "$window" F1
  for _ in $(seq 100); do
    [ -s "$work/viewer.env" ] && break
    sleep 0.1
  done
  [ -s "$work/viewer.env" ] || fail "$name: F1 started no viewer"
  variable=$(sed -n 's/^__EGL_VENDOR_LIBRARY_FILENAMES=//p' "$work/viewer.env" | grep . || echo -)
  echo "$name: EGL $egl, the viewer's variable $variable"
  [ "$variable" = "$want_variable" ] || fail "$name: the viewer's variable is '$variable'"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
done
echo "PASS"
