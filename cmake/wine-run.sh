#!/usr/bin/env bash
# Runs a Windows test program under Wine with a quiet, installer-free prefix.
# QISORT_WINEPREFIX picks the prefix (the test script makes it once, serially).
set -euo pipefail
export WINEPREFIX="${QISORT_WINEPREFIX:-${WINEPREFIX:-$HOME/.wine}}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
