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
source bench/winebench.sh
mice=${1:-10000000}
begin_wine_bench wine_memory_driver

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
  coproc driving { "$wine" "$driver" "$mice"; }
  local driver_pid=$driving_PID step outcome
  sleep 2
  (
    [ -z "$limit" ] || ulimit -v $((limit * 1024))
    exec "$wine" "$program"
  ) &
  local pid=$!
  pids+=("$pid")
  while read -r step outcome <&"${driving[0]}"; do
    case $step in
    failed*)
      printf '%-8s %-8s %s %s\n' "${limit:-none}" - "$step" "$outcome"
      continue
      ;;
    esac
    printf '%-8s %-8s %-6s %14s %12s %14s %16s\n' "${limit:-none}" "$step" "$outcome" \
      "$(status_mib "$pid" VmHWM)" "$(status_mib "$pid" VmRSS)" "$(private_mib "$pid")" \
      "$(status_mib "$pid" VmPeak)"
    echo >&"${driving[1]}"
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
