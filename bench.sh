#!/usr/bin/env bash
# Builds the Release trees and runs the benchmark: qisort-bench natively and
# the 32-bit Windows build's qisort-wintime under Wine, shown in one summary
# (build/bench-summary.md), with every figure in build/bench.json and the
# plots drawn from it in build/plots.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: ./bench.sh [--quick] [--check]
  (none)    the full run, natively and under Wine: about three minutes
  --quick   a smoke run of seconds: every output checked, no figures worth quoting, no verdicts
  --check   exit with status 2 unless every bar reads PASS
  --keep    keep this run as the one behind the README's figures: docs/bench-run.json,
            docs/bench.md (the whole summary) and docs/bench-*.png
Writes build/bench-summary.md, build/bench.json (docs/bench-json.md),
build/bench-wine.json and build/plots/*.png. Redraw the plots of a saved run:
  build/native/bench/qisort-bench --plot-data=RUN.json --plot-dir=DIR
  gnuplot -e "dir='DIR'" bench/plots.gp
USAGE
}

quick=() check=() keep=0
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    --quick) quick=(--quick) ;;
    --check) check=(--check) ;;
    --keep) keep=1 ;;
    *) echo "bench.sh: unknown argument $arg" >&2; usage >&2; exit 2 ;;
  esac
done
if [ ${#quick[@]} -gt 0 ] && { [ ${#check[@]} -gt 0 ] || [ "$keep" = 1 ]; }; then
  echo "bench.sh: a --quick run measures nothing to judge or keep" >&2
  exit 2
fi

. "$(dirname "$0")/scripts/setup.sh"
qisort_install_missing
mkdir -p "$QISORT_BUILD"
qisort_configure_build native --target qisort-bench
qisort_configure_build windows --target qisort-wintime
qisort_wine_prefix

# Each program runs on one processor of those this script may use: moved
# between processors in mid-span, a 40 ms sort came back to cold caches and
# read up to 60 ms, under Wine above all.
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')")
fi

# The Windows run first, so the native summary can show it; a failed Wine
# run leaves its bar NOT MEASURED rather than stopping the bench.
wine_json=$QISORT_BUILD/bench-wine.json
rm -f "$wine_json"
echo "== qisort-wintime under $(wine --version)"
(cd "$QISORT_BUILD" &&
  "${pin[@]}" "$QISORT_ROOT/cmake/wine-run.sh" "$QISORT_BUILD/windows/bench/qisort-wintime.exe" "${quick[@]}" \
    --json-out=bench-wine.json --platform="Windows i686 under $(wine --version)" \
    --load="$(cut -d' ' -f1-3 /proc/loadavg) at the start" | tr -d '\r') ||
  echo "qisort-wintime failed under Wine; its figures are missing" >&2

echo "== qisort-bench"
status=0
summary=$QISORT_BUILD/bench-summary.md
"${pin[@]}" "$QISORT_BUILD/native/bench/qisort-bench" --summary-out="$summary" \
  --json-out="$QISORT_BUILD/bench.json" --wine-json="$wine_json" "${quick[@]}" "${check[@]}" || status=$?

if [ -f "$QISORT_BUILD/bench.json" ] && [ ${#quick[@]} -eq 0 ]; then
  plots=$QISORT_BUILD/plots
  mkdir -p "$plots"
  rm -f "$plots"/*.dat "$plots"/*.png
  "$QISORT_BUILD/native/bench/qisort-bench" --plot-data="$QISORT_BUILD/bench.json" --plot-dir="$plots"
  gnuplot -e "dir='$plots'" "$QISORT_ROOT/bench/plots.gp"
  echo "Plots: $plots/{qisort-quicksort,timing,shapes,ratios,cutoff}.png; summary: $summary"
  if [ "$keep" = 1 ]; then
    cp "$QISORT_BUILD/bench.json" "$QISORT_ROOT/docs/bench-run.json"
    { echo "# Benchmark: the whole summary of the README's run"
      echo
      echo "From \`./bench.sh\`; its JSON is [bench-run.json](bench-run.json) ([its layout](bench-json.md))."
      sed 's|(plots/qisort-quicksort.png)|(bench-qisort-quicksort.png)|; /^## qisort bench summary/d' "$summary"
    } >"$QISORT_ROOT/docs/bench.md"
    for plot in qisort-quicksort timing shapes ratios cutoff; do
      cp "$plots/$plot.png" "$QISORT_ROOT/docs/bench-$plot.png"
    done
    echo "Kept as the README's run: docs/bench-run.json, docs/bench.md, docs/bench-*.png"
  fi
  # The answer again, where the run ends.
  echo
  sed -n '/^## qisort bench summary/,/^Why/{/^QiSort takes\|^With the plain\|^QiSort \/ QuickSort at each/p}' "$summary"
fi
exit "$status"
