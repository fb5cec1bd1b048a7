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

scripts/fuzz.sh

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
