# Sourced by test.sh and run.sh: installs from Debian's packages whatever this
# machine lacks, then prepares the Wine prefix once.
set -euo pipefail

QISORT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QISORT_BUILD=${QISORT_BUILD:-$QISORT_ROOT/build}
QISORT_PACKAGES=(
  cmake g++ make pkg-config libgtest-dev libbenchmark-dev libboost-dev
  qt6-base-dev g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth xdotool x11-utils imagemagick openbox
)

qisort_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

qisort_install_missing() {
  local missing=() p
  for p in "${QISORT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing from Debian: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    qisort_as_root dpkg --add-architecture i386
  fi
  qisort_as_root apt-get update -q
  qisort_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Wine's prefix is made once, serially: parallel first starts of Wine race.
qisort_wine_prefix() {
  export WINEPREFIX=$QISORT_BUILD/wineprefix
  export QISORT_WINEPREFIX=$WINEPREFIX
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
  fi
  wineserver -w
}

qisort_configure_build() {  # dir, then cmake options
  local dir=$1; shift
  cmake -S "$QISORT_ROOT" -B "$dir" "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$(nproc)"
}
