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
cmake --preset windows
cmake --build --preset windows
# Each test runs in a Wine session with an X server of its own (scripts/wine.sh), side by side.
ctest --preset windows
