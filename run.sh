#!/usr/bin/env bash
# Builds qisort bench and starts it on your X display.
#   ./run.sh          the 32-bit Windows program under Wine (for now the only one)
#   ./run.sh --wine   the same, asked for by name
# Without an X display: xvfb-run -a ./run.sh
set -euo pipefail

case "${1:-}" in
  "" | --wine) ;;
  *) echo "usage: ./run.sh [--wine]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh needs an X display (DISPLAY is not set); without one, run: xvfb-run -a ./run.sh" >&2
  exit 1
fi

. "$(dirname "$0")/scripts/setup.sh"
qisort_install_missing
dir=$QISORT_BUILD/windows
mkdir -p "$dir"
cmake -S "$QISORT_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QISORT_ROOT/cmake/mingw-w64-i686.cmake" >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target qisort -j "$(nproc)"
qisort_wine_prefix
exec "$QISORT_ROOT/cmake/wine-run.sh" "$dir/src/qisort.exe"
