#!/usr/bin/env bash
# Keys typed while a command runs wait for the window that is up when they
# are read: Enter typed during "Time qisort" dismisses its box as soon as it
# appears, and Esc typed after it ends the program. Only a real X server
# shows this: the keys must come from the keyboard, not be posted to a window.
#
#   tests/e2e/typeahead.sh COMMAND [ARGS...]   e.g. cmake/wine-gui.sh qisort.exe
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
# Up to 60 s for each wait: a loaded machine, a sanitizer build.
WAIT_S=${WAIT_S:-60}

qisort_xvfb_start
setsid "$@" &
program=$!
wait_for has_window_named "$TITLE" || fail "no window titled \"$TITLE\""
dialog=$(window_named "$TITLE")
wait_for is_active "$dialog" || fail "the dialog is not the active window"

# Two tabs from "Test quicksort" reach "Time qisort", which Space presses:
# its box comes up and Enter, typed once it shows, dismisses it.
xdotool key Tab Tab space
wait_for has_window_named qisort || fail "Tab, Tab, Space opened no box titled \"qisort\""
box=$(window_named qisort)
wait_for is_active "$box" || fail "the qisort box is not the active window"
xdotool key Return
wait_for is_active "$dialog" || fail "Enter did not dismiss the box"

# Now Space, Enter and Esc at once: Enter comes while the sort runs, before
# the box exists, and still dismisses it; Esc, after it, is the dialog's
# and ends the program with exit code 0. Had Enter missed the box, Esc
# would have closed the box instead and the program would go on.
xdotool key space Return Escape
tries=0
while kill -0 "$program" 2>/dev/null; do
  [ $((tries += 1)) -le 600 ] ||
    fail "the program did not end: Enter typed during the timing missed its box, or Esc after it the dialog"
  sleep 0.1
done
status=0
wait "$program" || status=$?
program=''
[ "$status" = 0 ] || fail "the program ended with exit code $status"
echo "typeahead passed"
