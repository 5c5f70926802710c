#!/usr/bin/env bash
# Peak memory of the real program, idle and during a "Time qisort" run,
# natively and under Wine: the run's block is 10,000,000 bytes, so the peak
# may grow by at most 11 MB; and resident memory after each of three runs,
# the third within 1 MB of the first, since every run gives its block back.
# Works the dialog through tests/e2e/e2e.sh.
#   bench/dialog_memory.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
limit_kb=$((11 * 1000 * 1000 / 1024))  # 11 MB in the kB that /proc reports
kept_kb=$((1000 * 1000 / 1024))        # 1 MB
export QISORT_WINEPREFIX=${QISORT_WINEPREFIX:-$build/wineprefix}
status=0

measure() {  # label, then the command that starts the program
  local label=$1 out shots idle timing first second third
  shift
  out=$(mktemp)
  shots=$(mktemp -d)
  QISORT_MEMORY_OUT=$out QISORT_SCREENSHOT_DIR=$shots \
    "$root/tests/e2e/e2e.sh" "$@" >/dev/null
  read -r idle timing first second third <"$out"
  rm -rf "$out" "$shots"
  local grown=$((timing - idle)) verdict=PASS kept=PASS
  [ "$grown" -le "$limit_kb" ] || { verdict=FAIL; status=1; }
  [ $((third - first)) -le "$kept_kb" ] || { kept=FAIL; status=1; }
  awk -v l="$label" -v i="$idle" -v t="$timing" -v g="$grown" -v v="$verdict" \
      -v a="$first" -v b="$second" -v c="$third" -v k="$kept" \
    'BEGIN { printf "| %-7s | %8.1f | %10.1f | %9.1f | %-13s | %5.1f %5.1f %5.1f | %-17s |\n",
             l, i / 1024, t / 1024, g / 1024, v, a / 1024, b / 1024, c / 1024, k }'
}

echo "| Program | idle MiB | timing MiB | grown MiB | at most 11 MB | after runs 1 2 3 MiB | 3rd within 1 MB of 1st |"
echo "|---------|----------|------------|-----------|---------------|----------------------|------------------------|"
measure native "$build/native/src/qisort"
measure Wine "$root/cmake/wine-gui.sh" "$build/windows/src/qisort.exe"
exit "$status"
