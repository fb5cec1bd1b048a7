#!/usr/bin/env bash
# Installs what is missing and cross-builds Velmora.exe, one file that runs on 64-bit Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target velmora
echo "Built: build/windows/app/Velmora.exe"
