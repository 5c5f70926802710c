#!/usr/bin/env bash
# The program read through AT-SPI, as a screen reader reads it, on an X
# display, a session bus and an accessibility bus of its own: a screen
# reader's switch (org.a11y.Status.ScreenReaderEnabled) turns the program's
# accessibility on, and read_tree.py starts it, presses, reads and checks.
# Exits 77 if the buses cannot be started here, 0 if every check passes and
# the program ends with exit code 0.
#
#   tests/a11y/a11y.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../cmake/xvfb.sh"
TITLE='Hybrid Quick/Insertion Sort'
PYTHON=/usr/bin/python3  # Debian's, which has pyatspi
LAUNCHER=/usr/libexec/at-spi-bus-launcher
for tool in dbus-daemon dbus-send "$PYTHON" "$LAUNCHER"; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "needs pyatspi (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-a11y.XXXXXX")
bus=''
cleanup() {
  # The launcher and its bus and registry leave with the session bus.
  [ -z "$bus" ] || kill "$bus" 2>/dev/null || true
  qisort_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Private runtime and settings: the accessibility bus's socket goes into
# XDG_RUNTIME_DIR, so parallel runs never meet; no user setting applies.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export GSETTINGS_BACKEND=memory
unset AT_SPI_BUS_ADDRESS

qisort_xvfb_start
if ! dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid" \
     2>"$work/dbus.log"; then
  echo "skipped: no session bus could be started: $(head -n 1 "$work/dbus.log")"
  exit 77
fi
bus=$(cat "$work/pid")
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
a11y() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@"; }
if ! a11y org.a11y.Bus.GetAddress >"$work/a11y.log" 2>&1; then
  echo "skipped: the accessibility bus did not start: $(head -n 1 "$work/a11y.log")"
  exit 77
fi
a11y org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
  >/dev/null || { echo "FAIL: could not say a screen reader runs" >&2; exit 1; }

timeout 280 "$PYTHON" "$here/read_tree.py" "$@" || { echo "FAIL: read_tree.py ended with $?" >&2; exit 1; }
echo "a11y passed"
