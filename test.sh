#!/usr/bin/env bash
# Installs what is missing, builds every variant and runs every test:
# native (Release), native under AddressSanitizer + UBSan, and the 32-bit
# Windows build under Wine.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

qisort_install_missing
mkdir -p "$QISORT_BUILD"

qisort_configure_build "$QISORT_BUILD/native" -DCMAKE_BUILD_TYPE=Release -DQISORT_BENCH=ON
qisort_configure_build "$QISORT_BUILD/asan" -DCMAKE_BUILD_TYPE=Debug -DQISORT_SANITIZE=ON -DQISORT_BENCH=OFF
qisort_configure_build "$QISORT_BUILD/windows" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QISORT_ROOT/cmake/mingw-w64-i686.cmake"
qisort_wine_prefix
qisort_wine_gui_prefix

passed=0 failed=0 status=0
for variant in native asan windows; do
  echo "== $variant"
  log=$QISORT_BUILD/$variant.ctest.log
  ctest --test-dir "$QISORT_BUILD/$variant" --no-tests=error --output-on-failure \
        -j "$(nproc)" 2>&1 | tee "$log" || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then status=1; continue; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)) failed=$((failed + bad))
done
echo "Total: $passed passed, $failed failed"
[ "$status" = 0 ] && [ "$failed" = 0 ]
