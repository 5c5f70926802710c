#!/usr/bin/env bash
# Builds the packages into build/packages/: the native program as a .deb,
# the 32-bit Windows program as a setup program and as a zip. Installs what
# it needs from Debian's packages first.
set -euo pipefail
. "$(dirname "$0")/scripts/setup.sh"

qisort_install_missing
out=$QISORT_BUILD/packages
mkdir -p "$out"
rm -f "$out"/qisort[_-]*

# Packed programs carry the release's date, not the hour of packing, so
# that the setup program and the zip hold the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$QISORT_ROOT/packaging/changelog" -S Timestamp)}

# The same trees, from the same presets, as test.sh builds and tests.
pack() {  # preset
  local dir=$QISORT_BUILD/$1
  qisort_configure_build "$1"
  rm -rf "$dir/cpack"
  (cd "$dir" && cpack -B "$dir/cpack" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; return 1; }
  cp "$dir"/cpack/qisort[_-]* "$out"/
}
pack native
pack windows
ls -l "$out"
