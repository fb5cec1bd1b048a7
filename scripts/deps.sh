#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing or running Velmora needs, when missing.
# Usage: scripts/deps.sh [build] [test] [windows] [bench]
set -euo pipefail

packages=()
for need in "$@"; do
  case "$need" in
    build) packages+=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libegl-dev
                      libglvnd-core-dev) ;;
    test) packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
                     fonts-dejavu-core dpkg-dev file desktop-file-utils appstream lintian xvfb xauth
                     xdotool openbox xclip dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
                     valgrind weston qt6-wayland x11-utils wl-clipboard libegl-mesa0) ;;
    windows) packages+=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                        googletest wine64 fonts-wine xvfb xauth) ;;
    bench) packages+=(xvfb xauth xdotool openbox xclip bc weston qt6-wayland wl-clipboard dbus-daemon
                      at-spi2-core python3-gi gir1.2-atspi-2.0) ;;
    *) echo "deps.sh: unknown need '$need' (build, test, windows, bench)" >&2; exit 2 ;;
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
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
