#!/usr/bin/env bash
# Runs a command on a display of its own (a fresh Xvfb with openbox), which
# is stopped when the command ends; exits with the command's status.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
trap qisort_xvfb_stop EXIT
qisort_xvfb_start
status=0
"$@" || status=$?
exit "$status"
