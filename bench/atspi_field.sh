#!/usr/bin/env bash
# Times a screen reader's usual calls on the order field through AT-SPI, with 10^6 and 10^7
# mice pasted (or the sizes given), on a private Xvfb with a window manager inside a private
# D-Bus session. Run by hand with the release build; the tests do not run it.
# Usage: bench/atspi_field.sh [MICE...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/privatex.sh
source tests/support/privatewayland.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velmora >/dev/null
program=$PWD/build/release/app/velmora

begin_private_session
start_openbox_in_xvfb "$work"
dbus-run-session -- /usr/bin/python3 -u bench/atspi_field.py "$program" "$@" 2>&1 |
  grep --line-buffered -v -e 'Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon'
