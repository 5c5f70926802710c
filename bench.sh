#!/usr/bin/env bash
# Builds the Release trees and runs the benchmark: qisort-bench natively and
# the 32-bit Windows build's qisort-wintime under Wine, shown in one summary
# (build/bench-summary.md), with every figure in build/bench.json and the
# plots drawn from it in build/plots. Extra arguments go to qisort-bench:
# --quick for a short run, --check to fail unless every bar reads PASS.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

qisort_install_missing
mkdir -p "$QISORT_BUILD"
qisort_configure_build "$QISORT_BUILD/native" -DCMAKE_BUILD_TYPE=Release -DQISORT_BENCH=ON --target qisort-bench
qisort_configure_build "$QISORT_BUILD/windows" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QISORT_ROOT/cmake/mingw-w64-i686.cmake" --target qisort-wintime
qisort_wine_prefix

quick=()
for arg in "$@"; do
  if [ "$arg" = --quick ]; then quick=(--quick); fi
done

# The Windows run first, so the native summary can show it; a failed Wine
# run leaves its bar NOT MEASURED rather than stopping the bench.
wine_json=$QISORT_BUILD/bench-wine.json
rm -f "$wine_json"
echo "== qisort-wintime under $(wine --version)"
(cd "$QISORT_BUILD" &&
  "$QISORT_ROOT/cmake/wine-run.sh" "$QISORT_BUILD/windows/bench/qisort-wintime.exe" "${quick[@]}" \
    --json-out=bench-wine.json --platform="Windows i686 under $(wine --version)" \
    --load="$(cut -d' ' -f1-3 /proc/loadavg) at the start") ||
  echo "qisort-wintime failed under Wine; its figures are missing" >&2

echo "== qisort-bench"
status=0
"$QISORT_BUILD/native/bench/qisort-bench" --summary-out="$QISORT_BUILD/bench-summary.md" \
  --json-out="$QISORT_BUILD/bench.json" --wine-json="$wine_json" "$@" || status=$?

if [ -f "$QISORT_BUILD/bench.json" ]; then
  plots=$QISORT_BUILD/plots
  mkdir -p "$plots"
  rm -f "$plots"/*.dat "$plots"/*.png
  "$QISORT_BUILD/native/bench/qisort-bench" --plot-data="$QISORT_BUILD/bench.json" --plot-dir="$plots"
  gnuplot -e "dir='$plots'" "$QISORT_ROOT/bench/plots.gp"
  echo "Plots: $plots/{shapes,ratios,timing,cutoff}.png; summary: $QISORT_BUILD/bench-summary.md"
fi
exit "$status"
