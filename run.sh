#!/usr/bin/env bash
# Builds qisort bench and starts the dialog on your X display.
#   ./run.sh          the native Linux program (our Windows API layer over Qt 6)
#   ./run.sh --wine   the 32-bit Windows program, under Wine
# Without an X display: xvfb-run -a ./run.sh
set -euo pipefail

case "${1:-}" in
  "") variant=native ;;
  --wine) variant=windows ;;
  *) echo "usage: ./run.sh [--wine]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh needs an X display (DISPLAY is not set); without one, run: xvfb-run -a ./run.sh" >&2
  exit 1
fi

. "$(dirname "$0")/scripts/setup.sh"
qisort_install_missing
dir=$QISORT_BUILD/$variant
qisort_configure_build "$variant" --target qisort
if [ "$variant" = native ]; then
  exec "$dir/src/qisort"
fi
qisort_wine_prefix
exec "$QISORT_ROOT/cmake/wine-run.sh" "$dir/src/qisort.exe"
