#!/usr/bin/env bash
# Measures the real program as a user meets it, on a private Xvfb with a window manager: an
# ascending order of 10^5, 10^6 and 10^7 mice pasted from the clipboard, Enter, the result box,
# Ctrl+C in it, and the program's peak resident size (MiB) before the copy and after it. Run by
# hand; the tests do not run it.
# Usage: bench/xvfb_program.sh [MICE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
source tests/support/privatewayland.sh
scripts/deps.sh build bench
cmake --preset app >/dev/null
cmake --build --preset app >/dev/null
program=$PWD/build/app/app/velmora

begin_private_session
start_openbox_in_xvfb "$work"
sleep 1

now() { date +%s.%N; }
seconds() { echo "$2 - $1" | bc; }
# xdotool matches names without regard to case, so the dialog ("Velmora") and its result box
# (captioned with the program's name, "velmora") are told apart by counting them.
windows() { xdotool search --onlyvisible --name '^velmora$' 2>/dev/null | wc -l; }
# Waits, polling as fast as xdotool starts, until $1 such windows are shown.
wait_windows() {
  local deadline=$((SECONDS + 120))
  until [ "$(windows)" -eq "$1" ]; do
    [ $SECONDS -lt $deadline ] || { echo "not $1 windows after 120 s" >&2; exit 1; }
  done
}

printf '%10s %10s %10s %10s %10s %10s %10s\n' mice start_s paste_s enter_s copy_s peak_MB \
  copied_MB
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 10000000)
for mice in "${sizes[@]}"; do
  seq -s, 1 "$mice" | tr -d '\n' >"$work/order"
  t0=$(now)
  "$program" &
  program_pid=$!
  wait_windows 1
  t1=$(now)
  xdotool search --onlyvisible --name '^Velmora$' windowactivate --sync >/dev/null 2>&1 || true

  # Paste and Enter in a row: the keys are handled in order, so this is paste plus command.
  xclip -selection clipboard -i <"$work/order"
  t2=$(now)
  xdotool key --clearmodifiers ctrl+v Return
  wait_windows 2
  t3=$(now)
  xdotool key --clearmodifiers Return
  wait_windows 1

  # Enter alone on the same text.
  t4=$(now)
  xdotool key --clearmodifiers Return
  wait_windows 2
  t5=$(now)

  peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$program_pid/status")

  # Ctrl+C in the box: done when the program owns the clipboard, which xclip, holding it
  # before, does not offer as text/plain.
  xclip -selection clipboard -i </dev/null
  t6=$(now)
  xdotool key --clearmodifiers ctrl+c
  deadline=$((SECONDS + 120))
  until xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx text/plain; do
    [ $SECONDS -lt $deadline ] || { echo "nothing copied after 120 s" >&2; exit 1; }
  done
  t7=$(now)
  copied=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$program_pid/status")
  xdotool key --clearmodifiers Return
  wait_windows 1
  stop_pids "$program_pid"
  program_pid=

  enter=$(seconds "$t4" "$t5")
  printf '%10s %10.3f %10.3f %10.3f %10.3f %10s %10s\n' "$mice" "$(seconds "$t0" "$t1")" \
    "$(echo "$(seconds "$t2" "$t3") - $enter" | bc)" "$enter" "$(seconds "$t6" "$t7")" "$peak" \
    "$copied"
done
