#!/usr/bin/env bash
# Measures what Velmora.exe holds under Wine for a pasted order, as a user meets it on a private
# Xvfb with a window manager: the order put on the clipboard by an X program (xclip), Ctrl+V
# until it is in the field, Enter until the result box shows, Ctrl+C in the box until the
# clipboard holds the report. After each step it prints the program's peak resident size so far
# (the peak working set, VmHWM of its Wine process), its resident size and the private part of
# that, and its peak address space. The keys come from wine_memory_driver.exe through the
# system's input queue. Run by hand; the tests do not run it. Uses a Wine prefix of its own.
# VELMORA_WINE_LIMITS="MB MB ..." runs the program once under each `ulimit -v` limit as well
# (the limit is the program's alone, not the Wine server's or the driver's), where a step is
# either done or told ("Nicht genügend Speicher.", which ends that run).
# Usage: bench/wine_memory.sh [MICE]   (10^7 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
scripts/deps.sh windows bench
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/bench-prefix}
scripts/wine.sh --prepare
cmake --preset windows >/dev/null
cmake --build --preset windows --target velmora >/dev/null
program=$PWD/build/windows/app/Velmora.exe
mice=${1:-10000000}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  scripts/wine.sh --stop
  rm -rf "$work"
}
trap cleanup EXIT
x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/wine_memory_driver.exe" \
  bench/wine_memory_driver.cpp
# A copy, for a build meanwhile not to change the program between runs.
cp "$program" "$work/Velmora.exe"
program=$work/Velmora.exe

# The program and the driver run in the one prefix and Wine server, for the driver's keys to
# reach the program's windows.
wine=/usr/lib/wine/wine64
export WINEDEBUG=${WINEDEBUG:--all}
scripts/wine.sh --stop
start_xvfb "$work" 1280x1024x24
pids+=("$xvfb_pid")
HOME="$work" openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A field of the program's /proc status, in MiB.
status_mib() { awk -v field="$2:" '$1 == field { print int($2 / 1024) }' "/proc/$1/status"; }
private_mib() {
  awk '/^Private_(Clean|Dirty):/ { kib += $2 } END { print int(kib / 1024) }' "/proc/$1/smaps_rollup"
}

seq -s, 1 "$mice" | tr -d '\n' >"$work/order"
xclip -selection clipboard -i <"$work/order"
# The server is started without a limit, for the limits to be the program's alone.
/usr/lib/wine/wineserver64 -p

# run LIMIT_MB (empty: none): the program through the steps, a row for each step reached.
run() {
  local limit=$1
  # The driver first: Wine's desktop process, which also hands the X clipboard over, is started
  # by the first program and would otherwise have the program's limit.
  coproc driver { "$wine" "$work/wine_memory_driver.exe" "$mice"; }
  local driver_pid=$driver_PID step outcome
  sleep 2
  (
    [ -z "$limit" ] || ulimit -v $((limit * 1024))
    exec "$wine" "$program"
  ) &
  local pid=$!
  pids+=("$pid")
  while read -r step outcome <&"${driver[0]}"; do
    case $step in
    failed*)
      printf '%-8s %-8s %s %s\n' "${limit:-none}" - "$step" "$outcome"
      continue
      ;;
    esac
    printf '%-8s %-8s %-6s %14s %12s %14s %16s\n' "${limit:-none}" "$step" "$outcome" \
      "$(status_mib "$pid" VmHWM)" "$(status_mib "$pid" VmRSS)" "$(private_mib "$pid")" \
      "$(status_mib "$pid" VmPeak)"
    echo >&"${driver[1]}"
  done
  wait "$driver_pid" || echo "${limit:-none}: the driver failed" >&2
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

printf '%-8s %-8s %-6s %14s %12s %14s %16s\n' limit_MB step result peak_rss_MiB rss_MiB \
  private_MiB peak_address_MiB
run ""
for limit in ${VELMORA_WINE_LIMITS:-}; do
  run "$limit"
done
