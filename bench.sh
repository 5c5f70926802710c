#!/usr/bin/env bash
# Builds the Release tree and runs qisort-bench; extra arguments go to it
# (--quick for a short run, --check to fail on a missed bar).
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

qisort_install_missing
mkdir -p "$QISORT_BUILD"
qisort_configure_build "$QISORT_BUILD/native" -DCMAKE_BUILD_TYPE=Release -DQISORT_BENCH=ON
exec "$QISORT_BUILD/native/bench/qisort-bench" --summary-out="$QISORT_BUILD/bench-summary.md" "$@"
