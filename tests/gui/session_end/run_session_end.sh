#!/usr/bin/env bash
# The window's last recovery write when the session ends it without asking: SIGTERM (what a logout
# sends), SIGHUP (a closed terminal), SIGINT (Ctrl+C) and a lost display connection, each a second
# after an edit typed with the keyboard, before any timed write could come. The recovery file must
# hold the last keystrokes. Then the start-up recovery question cut short by the session's end
# (SIGTERM, a lost display, and a signal while the question runs before the event loop, for a
# route named on the command line): no answer, so the file stays and the next start offers it
# again. Skipped (exit 77) where Xvfb or xdotool is missing.
#   run_session_end.sh EDITOR SAMPLE_TOOL
set -uo pipefail
editor=$1 sample=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup --gui installs it)"; exit 77; }
done
work=$(mktemp -d)
app="" xvfb="" xdisplay=""
cleanup() { kill -9 $app 2>/dev/null; [ -n "$xvfb" ] && stop_x 9; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/editor.log" ] && sed 's/^/  editor: /' "$work/editor.log"; exit 1; }
"$sample" "$work/install" >/dev/null || fail "no sample install folder"
route=$(find "$work/install" -maxdepth 1 -name "*.csv" | head -1)

# Waits up to $2 tenths of a second for process $1 to end.
ended() { local i; for ((i = 0; i < $2; i++)); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done; return 1; }
recovery_files() { ls "$1"/recovery-*.json 2>/dev/null; }

# The editor with the route on a virtual screen of its own; Tab from the start until a box takes a
# digit (the title gains its asterisk), then the digits that the recovery file must hold.
# A virtual X server of its own: Xvfb picks a display number that is free (-displayfd), so
# servers left behind by other runs never make this one fail; waited for by its socket, and a
# server that does not come up within 30 s fails the test, saying so.
start_x() {
  local n="" k
  : >"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 & xvfb=$!
  for k in $(seq 300); do
    n=$(head -n 1 "$work/displayfd" 2>/dev/null)
    [ -n "$n" ] && [ -e /tmp/.X11-unix/X$n ] && { export DISPLAY=:$n; xdisplay=$n; return 0; }
    sleep 0.1
  done
  fail "gave up waiting for the X server: its socket did not appear within 30 s"
}
# Ends this test's X server; one ended by SIGKILL cannot remove its own lock and socket.
stop_x() {
  local sig=${1:-TERM}
  kill -"$sig" "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  [ -n "$xdisplay" ] && rm -f "/tmp/.X$xdisplay-lock" "/tmp/.X11-unix/X$xdisplay"
  xdisplay=""
}

# The editor on the data folder $1, with the route $2 when given.
start_editor() {
  start_x
  QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share \
    "$editor" --asset-root "$work/install" --data-dir "$1" ${2:+"$2"} >"$work/editor.log" 2>&1 & app=$!
}

start_and_edit() {
  local data=$1 wid="" k
  start_editor "$data" "$route"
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

# The session's end signals, each ending the editor with 128 + its number.
for sig in TERM:143 HUP:129 INT:130; do
  name=${sig%:*} want=${sig#*:}
  start_and_edit "$work/$name"
  [ -z "$(recovery_files "$work/$name")" ] || fail "SIG$name: a timed write came first; the test cannot tell the two apart"
  kill -"$name" "$app"
  ended "$app" 200 || fail "SIG$name: the editor did not end"
  wait "$app"; rc=$?
  [ "$rc" -eq "$want" ] || fail "SIG$name: the editor ended with $rc instead of $want"
  check_recovered "$work/$name" "SIG$name"
  stop_x
done

# The display connection lost: the X server ends under the editor.
start_and_edit "$work/display"
[ -z "$(recovery_files "$work/display")" ] || fail "lost display: a timed write came first; the test cannot tell the two apart"
stop_x 9
ended "$app" 200 || fail "lost display: the editor did not end"
check_recovered "$work/display" "lost display"

# The start-up question about the file SIGTERM left: it is open while this editor holds the file's
# lock (taken just before asking; its first line is the holder's process id — an editor that lost
# its display leaves its lock behind). Waits up to 30 s for it.
left=$(recovery_files "$work/TERM")
left_bytes=$(cat "$left")
question_open() {
  local k
  for k in $(seq 300); do [ "$(head -n 1 "${left%.json}.lock" 2>/dev/null)" = "$app" ] && return 0; sleep 0.1; done
  fail "$1: the recovery question was not asked"
}
still_offered() {
  [ -f "$left" ] && [ "$(cat "$left")" = "$left_bytes" ] || fail "$1: the recovery file did not stay as it was"
  [ -z "$(ls "$work/TERM/discarded" 2>/dev/null)" ] || fail "$1: the recovery file went into discarded/"
  echo "PASS: $1: the recovery file stays"
}
# The editor ended through its own code (not by the signal's default action): it let go of its
# locks on the way out. (The shell's status is 128 + the number either way.)
ended_cleanly() {
  [ -z "$(ls "$work/TERM"/recovery-*.lock 2>/dev/null)" ] || fail "$1: the editor did not end through its own code (a lock was left)"
}

start_editor "$work/TERM"
question_open "question cut short by SIGTERM"
kill -TERM "$app"
ended "$app" 200 || fail "question cut short by SIGTERM: the editor did not end"
wait "$app"; rc=$?
[ "$rc" -eq 143 ] || fail "question cut short by SIGTERM: the editor ended with $rc instead of 143"
ended_cleanly "question cut short by SIGTERM"
still_offered "question cut short by SIGTERM"
stop_x

# Offered again at the next start; this time the display goes away under the question.
start_editor "$work/TERM"
question_open "question offered again"
stop_x 9
ended "$app" 200 || fail "question cut short by a lost display: the editor did not end"
still_offered "question cut short by a lost display"

# A route named on the command line: the question runs before the event loop; SIGHUP during it
# ends the editor all the same, and the route is not opened on the way.
start_editor "$work/TERM" "$route"
question_open "question before the command line's route"
kill -HUP "$app"
ended "$app" 200 || fail "SIGHUP during the question before the command line's route: the editor did not end"
wait "$app"; rc=$?
[ "$rc" -eq 129 ] || fail "SIGHUP during the question before the command line's route: ended with $rc instead of 129"
ended_cleanly "SIGHUP during the question before the command line's route"
still_offered "SIGHUP during the question before the command line's route"
stop_x

# And once more: still offered.
start_editor "$work/TERM"
question_open "question offered after all of these"
kill -TERM "$app"; ended "$app" 200
echo "PASS: the recovery file is offered again"
