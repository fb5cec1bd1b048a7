#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test: the normal
# build, the sanitizer build, the release build with its benchmark, a short fuzz run, and the
# Windows build under Wine.
# FUZZ_SECONDS sets the length of the fuzz run (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build test windows

echo "== Formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

for preset in default asan release; do
  echo "== Build and test: $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== Fuzzing for ${FUZZ_SECONDS:-60} s"
cmake --preset fuzz
cmake --build --preset fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
build/fuzz/fuzz/fuzz_statistics -max_total_time="${FUZZ_SECONDS:-60}" -max_len=512 \
  -dict=fuzz/statistics.dict -print_final_stats=1 -artifact_prefix="$corpus/" "$corpus" 2>&1 |
  grep -E '^(Done|stat::number_of_executed_units|==[0-9]+== ERROR|SUMMARY|fuzz_statistics:)' || true
# libFuzzer's own exit status is lost in the pipe; any crash leaves an artifact behind.
if ls "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* "$corpus"/oom-* >/dev/null 2>&1; then
  echo "The fuzzer found a failing input:" >&2
  ls "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* "$corpus"/oom-* 2>/dev/null >&2
  exit 1
fi
echo "Fuzzing found nothing."

echo "== Build and test: windows (under Wine)"
# Building discovers the tests by running them under Wine; the prefix is made before that.
scripts/wine.sh --prepare
cmake --preset windows
cmake --build --preset windows
scripts/wine.sh --stop
# Now and then a Wine program ends at once, before it ran, with nothing said (seen once in some
# hundreds of starts, on a test that passes every other time): a failed test is run once more,
# so that only one that fails twice fails the run.
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset windows --repeat until-pass:2
