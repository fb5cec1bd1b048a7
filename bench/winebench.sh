# Sourced by the Wine benchmarks: begin_wine_bench DRIVER builds Velmora.exe and the driver
# bench/DRIVER.cpp (a Windows program that sends the user's keys through the system's input
# queue), and starts a private Xvfb with openbox for both. Sets work (a scratch folder that goes
# at the end), pids (what the clean-up stops; add to it), program (a copy of Velmora.exe in
# work, for a build meanwhile not to change it between runs), driver (the built driver) and
# wine. The program and the driver run in the one prefix and Wine server, for the driver's keys
# to reach the program's windows: scripts/wine.sh would give each a session of its own.
source tests/support/privatex.sh

begin_wine_bench() {
  local name=$1
  scripts/deps.sh windows bench
  export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/bench-prefix}
  scripts/wine.sh --prepare
  cmake --preset windows >/dev/null
  cmake --build --preset windows --target velmora >/dev/null
  work=$(mktemp -d)
  pids=()
  trap end_wine_bench EXIT
  x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/$name.exe" "bench/$name.cpp"
  driver=$work/$name.exe
  cp build/windows/app/Velmora.exe "$work/Velmora.exe"
  program=$work/Velmora.exe
  wine=/usr/lib/wine/wine64
  export WINEDEBUG=${WINEDEBUG:--all}
  # The prefix's server may have been started without a display while building.
  scripts/wine.sh --stop
  start_xvfb "$work" 1280x1024x24
  pids+=("$xvfb_pid")
  HOME="$work" openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

end_wine_bench() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  scripts/wine.sh --stop
  rm -rf "$work"
}
