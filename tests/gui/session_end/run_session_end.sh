#!/usr/bin/env bash
# The window's last recovery write when the session ends it without asking: SIGTERM (what a logout
# sends) and a lost display connection, each a second after an edit typed with the keyboard, before
# any timed write could come. The recovery file must hold the last keystrokes. Skipped (exit 77)
# where Xvfb or xdotool is missing.
#   run_session_end.sh EDITOR SAMPLE_TOOL
set -uo pipefail
editor=$1 sample=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup --gui installs it)"; exit 77; }
done
work=$(mktemp -d)
app="" xvfb=""
cleanup() { kill -9 $app $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/editor.log" ] && sed 's/^/  editor: /' "$work/editor.log"; exit 1; }
"$sample" "$work/install" >/dev/null || fail "no sample install folder"
route=$(find "$work/install" -maxdepth 1 -name "*.csv" | head -1)

# Waits up to $2 tenths of a second for process $1 to end.
ended() { local i; for ((i = 0; i < $2; i++)); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
recovery_files() { ls "$1"/recovery-*.json 2>/dev/null; }

# The editor with the route on a virtual screen of its own; Tab from the start until a box takes a
# digit (the title gains its asterisk), then the digits that the recovery file must hold.
start_and_edit() {
  local data=$1 n wid="" k
  for n in $(seq 170 199); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  for k in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share \
    "$editor" --asset-root "$work/install" --data-dir "$data" "$route" >"$work/editor.log" 2>&1 & app=$!
  for k in $(seq 150); do
    wid=$(xdotool search --name " - VelmoraMaker" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "the main window did not appear"
  xdotool windowfocus --sync "$wid"
  sleep 0.5
  for k in $(seq 40); do
    xdotool key Tab; sleep 0.15
    xdotool type 7; sleep 0.25
    case "$(xdotool getwindowname "$wid")" in
      *'*'*) xdotool type 4321; sleep 1; return 0 ;;
    esac
  done
  fail "no box took a typed digit within 40 Tab stops"
}

check_recovered() {
  local files
  files=$(recovery_files "$1")
  [ -n "$files" ] || fail "$2: no recovery file was written"
  grep -q '"74321"' $files || fail "$2: the recovery file does not hold the last keystrokes: $(grep -o '"7[0-9]*"' $files | head -3)"
  echo "PASS: $2: the recovery file holds the edit"
}

# SIGTERM.
start_and_edit "$work/term"
[ -z "$(recovery_files "$work/term")" ] || fail "SIGTERM: a timed write came first; the test cannot tell the two apart"
kill -TERM "$app"
ended "$app" 200 || fail "SIGTERM: the editor did not end"
wait "$app"; rc=$?
[ "$rc" -eq 143 ] || fail "SIGTERM: the editor ended with $rc instead of 143"
check_recovered "$work/term" "SIGTERM"
kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null

# The display connection lost: the X server ends under the editor.
start_and_edit "$work/display"
[ -z "$(recovery_files "$work/display")" ] || fail "lost display: a timed write came first; the test cannot tell the two apart"
{ kill -9 "$xvfb"; wait "$xvfb"; } 2>/dev/null
ended "$app" 200 || fail "lost display: the editor did not end"
check_recovered "$work/display" "lost display"
