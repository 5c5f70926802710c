#!/usr/bin/env bash
# Keys typed while a command runs wait for the window that is up when they
# are read: Enter typed during "Time qisort" dismisses its box as soon as it
# appears. Only a real X server shows this: the keys must come from the
# keyboard, not be posted to a window.
#
#   tests/e2e/typeahead.sh COMMAND [ARGS...]   e.g. cmake/wine-gui.sh qisort.exe
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
# Up to 60 s for each wait: a loaded machine, a sanitizer build.
WAIT_S=${WAIT_S:-60}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

qisort_xvfb_start
setsid "$@" &
program=$!
wait_for has_window_named "$TITLE" || fail "no window titled \"$TITLE\""
dialog=$(window_named "$TITLE")
wait_for is_active "$dialog" || fail "the dialog is not the active window"

# Two tabs from "Test quicksort" reach "Time qisort", which Space presses:
# its box comes up and Enter, typed once it shows, dismisses it.
started=$(now_ms)
xdotool key Tab Tab space
wait_for has_window_named qisort || fail "Tab, Tab, Space opened no box titled \"qisort\""
took=$(($(now_ms) - started))
box=$(window_named qisort)
wait_for is_active "$box" || fail "the qisort box is not the active window"
xdotool key Return
wait_for is_active "$dialog" || fail "Enter did not dismiss the box"

# Now Space and Enter at once: Enter comes while the sort runs, before the
# box exists, and still dismisses it. The box would be up by three times
# what the first one took.
xdotool key space Return
sleep "$(awk -v ms="$took" 'BEGIN { s = 3 * ms / 1000; print (s < 2 ? 2 : s) }')"
has_window_named qisort && fail "Enter typed during the timing did not reach its box"
is_active "$dialog" || fail "the dialog is not active after the timing"
xdotool key Escape
tries=0
while kill -0 "$program" 2>/dev/null; do
  [ $((tries += 1)) -le 200 ] || fail "Esc did not end the program"
  sleep 0.1
done
status=0
wait "$program" || status=$?
program=''
[ "$status" = 0 ] || fail "the program ended with exit code $status"
echo "typeahead passed"
