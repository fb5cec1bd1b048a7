#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing or running Velmora needs, when missing.
# Usage: scripts/deps.sh [build] [test] [run]
set -euo pipefail

packages=()
for need in "$@"; do
  case "$need" in
    build) packages+=(cmake ninja-build g++) ;;
    test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format) ;;
    run) ;;
    *) echo "deps.sh: unknown need '$need' (build, test, run)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
