#!/usr/bin/env bash
# Installs what is missing, builds every variant and runs every test:
# native (Release), the native tree again in Wayland sessions, native under
# AddressSanitizer + UBSan, and the 32-bit Windows build under Wine; the fuzz
# targets; then the packages, installed.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

qisort_install_missing
mkdir -p "$QISORT_BUILD"

# The trees of CMakePresets.json.
qisort_configure_build native
qisort_configure_build asan
qisort_configure_build windows
qisort_wine_prefix
qisort_wine_gui_prefix
# The installer's tests install into prefixes of their own, a 32-bit and a
# 64-bit one; no Wine menu entries leave them for the host's desktop.
package_prefix=$QISORT_BUILD/wineprefix-package
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" qisort_make_prefix "$package_prefix" win32
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" qisort_make_prefix "${package_prefix}64" win64

passed=0 failed=0 status=0 stages=''
# The native tree's Wayland entries (label wayland: each in a headless
# weston of its own) are a stage of their own, with their own count.
for variant in native wayland asan windows; do
  echo "== $variant"
  log=$QISORT_BUILD/$variant.ctest.log
  case $variant in
    native) tree=native select=(-LE wayland) ;;
    wayland) tree=native select=(-L wayland) ;;
    *) tree=$variant select=() ;;
  esac
  ctest --test-dir "$QISORT_BUILD/$tree" --no-tests=error --output-on-failure "${select[@]}" \
        -j "$(nproc)" 2>&1 | tee "$log" || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then status=1; continue; fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)) failed=$((failed + bad))
  stages+=" $variant $((total - bad))/$total;"
done
# The fuzz targets over their seeds and a fixed run of inputs after them:
# a crash once found and kept in fuzz/corpus is tried again every time.
echo "== fuzz"
fuzzed=0
for target in template_reader dialog_box; do
  if "$QISORT_ROOT/fuzz.sh" --runs 5000 "$target"; then fuzzed=$((fuzzed + 1)); else failed=$((failed + 1)) status=1; fi
done
passed=$((passed + fuzzed)) stages+=" fuzz $fuzzed/2;"
# The packages, as package.sh writes them, checked and installed where a
# user would put them: one test a package script.
echo "== packages"
packages=$QISORT_BUILD/packages
package_test() {  # name, command...
  local name=$1; shift
  echo "-- $name: ${*#$QISORT_ROOT/}"
  if QISORT_SCREENSHOT_DIR=$QISORT_BUILD/package-test/$name "$@"; then
    echo "-- $name: passed"; passed=$((passed + 1))
  else
    echo "-- $name: FAILED"; failed=$((failed + 1)) status=1
  fi
}
if "$QISORT_ROOT/package.sh" >"$QISORT_BUILD/packages.log" 2>&1; then
  package_test deb "$QISORT_ROOT/tests/package/deb.sh" "$packages"/qisort_*.deb
  QISORT_PACKAGE_WINEPREFIX=$package_prefix QISORT_PACKAGE_WINEARCH=win32 \
    package_test nsis-win32 "$QISORT_ROOT/tests/package/nsis.sh" "$packages"/qisort-*-setup.exe "$packages"/qisort-*.zip
  QISORT_PACKAGE_WINEPREFIX=${package_prefix}64 QISORT_PACKAGE_WINEARCH=win64 \
    package_test nsis-win64 "$QISORT_ROOT/tests/package/nsis.sh" "$packages"/qisort-*-setup.exe "$packages"/qisort-*.zip
else
  tail -n 40 "$QISORT_BUILD/packages.log"
  echo "-- package.sh failed: deb and nsis not run"
  failed=$((failed + 3)) status=1
fi
echo "Passed per stage:${stages%;}"
echo "Total: $passed passed, $failed failed"
[ "$status" = 0 ] && [ "$failed" = 0 ]
