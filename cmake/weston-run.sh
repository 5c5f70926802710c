#!/usr/bin/env bash
# Runs a command in a Wayland session of its own (a fresh headless weston),
# which is stopped when the command ends; exits with the command's status.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/weston.sh"
trap qisort_weston_stop EXIT
qisort_weston_start
status=0
"$@" || status=$?
exit "$status"
