#!/usr/bin/env bash
# The editor as a screen reader sees it, over AT-SPI (what Orca reads): a private D-Bus session,
# the accessibility bus, a virtual X screen and the editor with Qt's AT-SPI bridge on, then
# check_atspi.py walks the tree and listens for events. Skipped (exit 77) where a tool is missing.
#   run_atspi.sh EDITOR SAMPLE_TOOL
set -uo pipefail
editor=$1 sample=$2
here=$(cd "$(dirname "$0")" && pwd)
launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
for tool in dbus-run-session Xvfb xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup --gui installs it)"; exit 77; }
done
[ -n "$launcher" ] || { echo "SKIPPED: at-spi2-core is not installed (scripts/setup --gui installs it)"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIPPED: python3-pyatspi is not installed (scripts/setup --gui installs it)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sample" "$work/install" >/dev/null || exit 1
dbus-run-session -- bash -c '
  set -u
  launcher=$1 editor=$2 work=$3 here=$4
  for n in $(seq 140 160); do [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }; done
  # The accessibility bus in a folder of its own: without one it is ~/.cache/at-spi/bus, which
  # another session started meanwhile takes over or removes.
  export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 "$XDG_RUNTIME_DIR"
  Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 & xvfb=$!
  "$launcher" --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  route=$(find "$work/install" -name "*.csv" | head -1)
  "$editor" --asset-root "$work/install" --data-dir "$work/recovery" $route >"$work/editor.log" 2>&1 & app=$!
  timeout 120 /usr/bin/python3 "$here/check_atspi.py"; rc=$?
  kill $app $bus $xvfb 2>/dev/null; wait 2>/dev/null
  exit $rc' _ "$launcher" "$editor" "$work" "$here"
exit $?
