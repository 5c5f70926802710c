#!/usr/bin/env bash
# Fuzzes the template reader and DialogBoxIndirectParamA with clang's
# libFuzzer under AddressSanitizer and UBSan, starting from the seed
# templates in fuzz/corpus, and prints each target's runs, coverage and
# crashes. The fuzz tree is build/fuzz, built here with clang.
#
#   ./fuzz.sh [SECONDS] [TARGET...]   each target for SECONDS (default 60);
#                                     what it finds is kept in build/fuzz/corpus
#   ./fuzz.sh --runs N [TARGET...]    the seeds, then N inputs from a fixed
#                                     seed: the same inputs every time (test.sh)
#
# Targets: template_reader, dialog_box (default: both). A crash leaves its
# input in build/fuzz/crashes; once fixed, copy it into fuzz/corpus so that
# every later run tries it again.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

runs='' seconds=60
if [ "${1:-}" = --runs ]; then
  [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: $0 --runs N [TARGET...]" >&2; exit 2; }
  runs=$2; shift 2
elif [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1; shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(template_reader dialog_box)
for t in "${targets[@]}"; do
  [ -f "$QISORT_ROOT/fuzz/${t}_fuzz.cpp" ] || { echo "no fuzz target \"$t\"" >&2; exit 2; }
done

qisort_install_missing
dir=$QISORT_BUILD/fuzz
mkdir -p "$dir/crashes"
(cd "$QISORT_ROOT" && cmake --preset fuzz -B "$dir") >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/%/_fuzz}" >"$dir.build.log" 2>&1 ||
  { tail -n 40 "$dir.build.log"; exit 1; }

# fontconfig's caches live until exit.
export LSAN_OPTIONS=suppressions=$QISORT_ROOT/cmake/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
status=0
for t in "${targets[@]}"; do
  log=$dir/$t.log
  if [ -n "$runs" ]; then
    # New inputs go to a fresh folder, so every run starts from the seeds alone.
    found=$(mktemp -d "$dir/$t-runs.XXXXXX")
    limits=(-runs="$runs" -seed=1)
  else
    found=$dir/corpus/$t
    mkdir -p "$found"
    limits=(-max_total_time="$seconds")
  fi
  result=0
  # A hang counts as a crash: every input ends its dialog at once.
  "$dir/fuzz/${t}_fuzz" "$found" "$QISORT_ROOT/fuzz/corpus" "${limits[@]}" -timeout=60 \
    -artifact_prefix="$dir/crashes/$t-" -print_final_stats=1 >"$log" 2>&1 || result=$?
  [ -z "$runs" ] || rm -rf "$found"
  # libFuzzer's last status line: "#RUNS DONE cov: EDGES ft: FEATURES corp: N/SIZE ..."
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  seconds_taken=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  if [ "$result" = 0 ]; then
    echo "fuzz $t: ${executed:-?} runs in ${seconds_taken:-?} s, coverage ${cov:-?} edges (${ft:-?} features), corpus ${corp:-?} inputs, 0 crashes"
  else
    status=1
    echo "fuzz $t: CRASH (exit $result) after ${executed:-?} runs; coverage ${cov:-?} edges; log $log"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|.*runtime error)' "$log" | head -n 8 || true
  fi
done
exit "$status"
