#!/usr/bin/env bash
# Measures Velmora.exe under Wine as a user meets it, on a private Xvfb with a window manager:
# an ascending order put on the clipboard by an X program (xclip), Ctrl+V until it is in the
# field and painted, one typed digit, Enter until the result box shows, and Esc ending the
# program. Run by hand; the tests do not run it. The keys come from wine_driver.exe through the
# system's input queue. Uses a Wine prefix of its own.
# Usage: bench/wine_program.sh [MICE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
scripts/deps.sh windows bench
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/bench-prefix}
scripts/wine.sh --prepare
cmake --preset windows >/dev/null
cmake --build --preset windows --target velmora >/dev/null
program=$PWD/build/windows/app/Velmora.exe

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  scripts/wine.sh --stop
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/wine_driver.exe" bench/wine_driver.cpp

# The program and the driver run in the one prefix and Wine server, for the driver's keys to
# reach the program's windows: scripts/wine.sh would give each a session of its own.
wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
# The prefix's server may have been started without a display while building.
scripts/wine.sh --stop
start_xvfb "$work" 1280x1024x24
pids+=("$xvfb_pid")
HOME="$work" openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

printf '%10s %10s %10s %10s %10s\n' mice paste_s type_s enter_s esc_s
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000 10000000)
for mice in "${sizes[@]}"; do
  seq -s, 1 "$mice" | tr -d '\n' >"$work/order"
  xclip -selection clipboard -i <"$work/order"
  "$wine" "$program" &
  pid=$!
  pids+=("$pid")
  "$wine" "$work/wine_driver.exe" "$mice" || echo "$mice: failed"
  wait "$pid" 2>/dev/null || true
done
