#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it.
#   contents BUILD_DIR: files, dependencies, desktop entry, AppStream metadata, lintian, and a
#                       start from a scratch root
#   install BUILD_DIR:  a real install, start and removal; only on a throw-away system (CI as
#                       root), skipped elsewhere with exit code 77
set -euo pipefail
source "$(dirname "$0")/../support/privatex.sh"
source "$(dirname "$0")/../support/privatewayland.sh"

mode=$1
build=$2
work=$(mktemp -d)
xvfb_pid=
weston_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = install ] && { [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; }; then
  echo "skipped: installing the package needs a throw-away system (CI=true, as root)"
  exit 77
fi

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/velmora_*.deb)

# Starts the program at $1 on a private X server and waits for its dialog to appear.
shows_dialog() {
  start_xvfb "$work"
  HOME="$work/home" "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  timeout 20 xdotool search --sync --name '^Velmora$' >/dev/null ||
    { cat "$work/program.log"; fail "no Velmora window from $1"; }
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
# Starts the program at $1 with no X server beside a private weston and waits until its dialog
# is drawn there, a native Wayland window named by the desktop entry.
shows_dialog_on_wayland() {
  start_weston "$work" headless-backend.so
  env -u DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" WAYLAND_DEBUG=1 "$1" \
    >"$work/program.log" 2>&1 &
  program_pid=$!
  local drawn=
  for _ in $(seq 200); do
    grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/program.log" && { drawn=1; break; }
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$drawn" ] || { tail -n 20 "$work/program.log"; fail "no Wayland window from $1"; }
  grep -q 'set_app_id("io\.github\.velmora\.Velmora")' "$work/program.log" ||
    fail "the Wayland window from $1 has another app id"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  kill "$weston_pid"
  wait "$weston_pid" 2>/dev/null || true
  weston_pid=
}
mkdir -p "$work/home"

expected_files='./usr/bin/velmora
./usr/libexec/velmora/velmora-egl.json
./usr/libexec/velmora/velmora-egl.so
./usr/share/applications/io.github.velmora.Velmora.desktop
./usr/share/doc/velmora/changelog.gz
./usr/share/doc/velmora/copyright
./usr/share/icons/hicolor/128x128/apps/velmora.png
./usr/share/icons/hicolor/16x16/apps/velmora.png
./usr/share/icons/hicolor/256x256/apps/velmora.png
./usr/share/icons/hicolor/32x32/apps/velmora.png
./usr/share/icons/hicolor/48x48/apps/velmora.png
./usr/share/icons/hicolor/64x64/apps/velmora.png
./usr/share/icons/hicolor/scalable/apps/velmora.svg
./usr/share/man/man1/velmora.1.gz
./usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml'

case "$mode" in
contents)
  files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
  [ "$files" = "$expected_files" ] || fail "unexpected files in the package:\n$files"

  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-translations-l10n libstdc++6; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "package name"
  grep -q '\bqt6-wayland\b' <<<"$(dpkg-deb -f "$deb" Recommends)" ||
    fail "Recommends lacks qt6-wayland"

  dpkg-deb -x "$deb" "$work/root"
  desktop-file-validate "$work/root/usr/share/applications/io.github.velmora.Velmora.desktop"
  # appstreamcli counts warnings as failures; --no-net keeps it from checking web addresses.
  appstreamcli validate --no-net \
    "$work/root/usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "AppStream metadata"; }
  # Errors and warnings alike; lintian complains about running as root, which CI does.
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
  # Every theme size is a picture of that size, and the metadata names the theme's icon.
  icons="$work/root/usr/share/icons/hicolor"
  for size in 16 32 48 64 128 256; do
    file "$icons/${size}x${size}/apps/velmora.png" |
      grep -q "PNG image data, $size x $size" || fail "icon $size"
  done
  file "$icons/scalable/apps/velmora.svg" | grep -q "SVG Scalable Vector Graphics image" ||
    fail "scalable icon"
  python3 -c 'import sys, xml.etree.ElementTree as tree; tree.parse(sys.argv[1])' \
    "$icons/scalable/apps/velmora.svg" || fail "scalable icon is not well-formed XML"
  grep -q '<svg [^>]*viewBox="0 0 256 256"' "$icons/scalable/apps/velmora.svg" ||
    fail "scalable icon without its canvas"
  grep -q '<icon type="stock">velmora</icon>' \
    "$work/root/usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml" ||
    fail "AppStream metadata does not name the icon"
  # The entry's icon is one the package installs, and its window class the program's. It
  # describes the program in English with a German translation, as the AppStream metadata does.
  entry="$work/root/usr/share/applications/io.github.velmora.Velmora.desktop"
  metainfo="$work/root/usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml"
  summary=$(sed -n 's|^ *<summary>\(.*\)</summary>$|\1|p' "$metainfo")
  summary_de=$(sed -n 's|^ *<summary xml:lang="de">\(.*\)</summary>$|\1|p' "$metainfo")
  [ -n "$summary" ] && [ "$(sed -n 's/^Comment=//p' "$entry")" = "$summary" ] ||
    fail "the entry's Comment is not the AppStream summary: $summary"
  [ -n "$summary_de" ] && [ "$(sed -n 's/^Comment\[de\]=//p' "$entry")" = "$summary_de" ] ||
    fail "the entry's Comment[de] is not the German AppStream summary: $summary_de"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -e "$work/root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "icon $icon"
  grep -q '^StartupWMClass=io\.github\.velmora\.Velmora$' "$entry" || fail "StartupWMClass"
  shows_dialog "$work/root/usr/bin/velmora"
  shows_dialog_on_wayland "$work/root/usr/bin/velmora"
  ;;
install)
  # Another program may be installing packages at the same time: apt waits for its lock, up to
  # a quarter of an hour, as long as a large upgrade may hold it.
  apt=(apt-get -o DPkg::Lock::Timeout=900)
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get install"; }
  [ -x /usr/bin/velmora ] || fail "no /usr/bin/velmora after installing"
  shows_dialog /usr/bin/velmora
  shows_dialog_on_wayland /usr/bin/velmora
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge -y -q velmora >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get purge"; }
  while read -r file; do
    [ ! -e "/${file#./}" ] || fail "left behind after removal: /${file#./}"
  done <<<"$expected_files"
  ! dpkg -s velmora >/dev/null 2>&1 || fail "still registered after removal"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "package $mode: ok"
