#!/usr/bin/env bash
# Runs a Windows program that opens windows, under Wine, in a prefix of its
# own. All Wine programs of one prefix share one desktop process, which
# draws on whatever display (or none) its first program had: the other tests
# must not pick it. Afterwards waits for the prefix's Wine processes to end,
# so the desktop process never outlives the display it was started on.
# QISORT_GUI_WINEPREFIX picks the prefix (default: the test prefix + "-gui").
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
base=${QISORT_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine}}
export QISORT_WINEPREFIX=${QISORT_GUI_WINEPREFIX:-$base-gui}
export WINEPREFIX=$QISORT_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
"$here/wine-prefix.sh" "$WINEPREFIX"
status=0
"$here/wine-run.sh" "$@" || status=$?
wineserver -w
exit "$status"
