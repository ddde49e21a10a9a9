#!/usr/bin/env bash
# A Qt Test program of the window with Qt's AT-SPI bridge active (a private D-Bus session, the
# accessibility bus, a virtual X screen), so that the accessibility events it counts are sent at
# all (on the offscreen platform they are not). Skipped (exit 77) where a tool is missing.
#   run_bridged.sh TEST_PROGRAM [ARGS...]
set -uo pipefail
launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
for tool in dbus-run-session Xvfb; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup --gui installs it)"; exit 77; }
done
[ -n "$launcher" ] || { echo "SKIPPED: at-spi2-core is not installed (scripts/setup --gui installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dbus-run-session -- bash -c '
  launcher=$1 work=$2; shift 2
  for n in $(seq 161 180); do [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }; done
  # The accessibility bus in a folder of its own: without one it is ~/.cache/at-spi/bus, which
  # another session started meanwhile takes over or removes.
  export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 "$XDG_RUNTIME_DIR"
  Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 & xvfb=$!
  "$launcher" --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$@"; rc=$?
  kill $bus $xvfb 2>/dev/null; wait 2>/dev/null
  exit $rc' _ "$launcher" "$work" "$@"
exit $?
