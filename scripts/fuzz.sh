#!/usr/bin/env bash
# Builds the libFuzzer target and fuzzes the statistics command for FUZZ_SECONDS (60 by default),
# starting from the corpus in fuzz/. Fails when the fuzzer finds a failing input, ends with an
# error, or tried fewer inputs than even a slow machine does in that time.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-60}
echo "== Fuzzing for $fuzz_seconds s"
cmake --preset fuzz
cmake --build --preset fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
mkdir "$fuzz_work/corpus"
cp fuzz/corpus/* "$fuzz_work/corpus"/
# The log goes to a file, so that libFuzzer's own exit status is kept and its final statistics
# can be read back.
fuzz_status=0
build/fuzz/fuzz/fuzz_statistics -max_total_time="$fuzz_seconds" -max_len=512 \
  -dict=fuzz/statistics.dict -print_final_stats=1 -artifact_prefix="$fuzz_work/" \
  "$fuzz_work/corpus" >"$fuzz_work/fuzz.log" 2>&1 || fuzz_status=$?
grep -E '^(Done|stat::number_of_executed_units|==[0-9]+== ERROR|SUMMARY|fuzz_statistics:)' \
  "$fuzz_work/fuzz.log" || true
# Any failing input is left behind as a file named after the kind of failure.
shopt -s nullglob
fuzz_found=("$fuzz_work"/crash-* "$fuzz_work"/leak-* "$fuzz_work"/timeout-* "$fuzz_work"/oom-*)
shopt -u nullglob
if [ ${#fuzz_found[@]} -gt 0 ]; then
  mkdir -p build/fuzz/failing
  cp "${fuzz_found[@]}" build/fuzz/failing/
  echo "The fuzzer found a failing input, kept in build/fuzz/failing:" >&2
  (cd build/fuzz/failing && ls -l "${fuzz_found[@]##*/}" >&2)
  exit 1
fi
if [ "$fuzz_status" -ne 0 ]; then
  echo "The fuzzer ended with status $fuzz_status; the end of its log:" >&2
  tail -n 30 "$fuzz_work/fuzz.log" >&2
  exit 1
fi
# A fuzzer that did not start, stopped early or ran only its corpus leaves no failing input
# either, so the run must also have tried enough inputs. The development machine runs about
# 30000 a second on one core; the floor is 1000 a second, far below what a slow or busy machine
# manages, and far above what a fuzzer that ends at once does.
fuzz_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_work/fuzz.log")
fuzz_floor=$((1000 * fuzz_seconds))
if [ -z "$fuzz_runs" ] || [ "$fuzz_runs" -lt "$fuzz_floor" ]; then
  echo "The fuzzer ran ${fuzz_runs:-no} inputs, fewer than $fuzz_floor; the end of its log:" >&2
  tail -n 30 "$fuzz_work/fuzz.log" >&2
  exit 1
fi
echo "Fuzzing found nothing in $fuzz_runs inputs."
