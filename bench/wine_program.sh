#!/usr/bin/env bash
# Measures Velmora.exe under Wine as a user meets it, on a private Xvfb with a window manager:
# an ascending order put on the clipboard by an X program (xclip), Ctrl+V until it is in the
# field and painted, one typed digit, Enter until the result box shows, and Esc ending the
# program. Run by hand; the tests do not run it. The keys come from wine_driver.exe through the
# system's input queue. Uses a Wine prefix of its own.
# Usage: bench/wine_program.sh [MICE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/winebench.sh
begin_wine_bench wine_driver

printf '%10s %10s %10s %10s %10s\n' mice paste_s type_s enter_s esc_s
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000 10000000)
for mice in "${sizes[@]}"; do
  seq -s, 1 "$mice" | tr -d '\n' >"$work/order"
  xclip -selection clipboard -i <"$work/order"
  "$wine" "$program" &
  pid=$!
  pids+=("$pid")
  "$wine" "$driver" "$mice" || echo "$mice: failed"
  wait "$pid" 2>/dev/null || true
done
