# Sourced by test.sh, bench.sh, package.sh and run.sh: installs from Debian's packages whatever this
# machine lacks, then prepares the Wine prefix once.
set -euo pipefail

QISORT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QISORT_BUILD=${QISORT_BUILD:-$QISORT_ROOT/build}
QISORT_PACKAGES=(
  cmake g++ make pkg-config libgtest-dev libboost-dev
  qt6-base-dev g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth xdotool x11-utils imagemagick openbox
)
# Further packages, one concern a line.
QISORT_PACKAGES+=(gnuplot-nox)  # the benchmark's plots
QISORT_PACKAGES+=(nlohmann-json3-dev)  # the benchmark's JSON, header-only: natively and in the cross build
QISORT_PACKAGES+=(nsis dpkg-dev file librsvg2-bin lintian desktop-file-utils appstream unzip)  # packaging
QISORT_PACKAGES+=(icoutils)  # qisort.exe's icon, made from the SVG
QISORT_PACKAGES+=(python3-pefile)  # the check that Windows programs stay dynamic-base and NX-compatible
QISORT_PACKAGES+=(wine64)  # the setup program's test in a 64-bit prefix too, as most users run Wine
QISORT_PACKAGES+=(xclip)  # the end-to-end script reads the pane back through the clipboard
QISORT_PACKAGES+=(tesseract-ocr tesseract-ocr-eng)  # the end-to-end script reads the timing boxes' numbers off the screen
QISORT_PACKAGES+=(qt6-wayland weston libweston-10-dev)  # the native program and its tests in a Wayland session (headless weston)
QISORT_PACKAGES+=(dbus-daemon dbus-bin at-spi2-core python3-pyatspi)  # the screen-reader test: buses of its own, read through AT-SPI
QISORT_PACKAGES+=(clang libclang-rt-14-dev)  # the fuzz targets: clang's libFuzzer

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
  qisort_make_prefix "$WINEPREFIX"
}

# GUI tests get a prefix of their own (cmake/wine-gui.sh): its desktop
# process must start on their display, not a console test's.
qisort_wine_gui_prefix() {
  qisort_make_prefix "$QISORT_WINEPREFIX-gui"
}

# A 32-bit prefix unless asked for win64: with wine64 installed, Wine would
# make 64-bit ones.
qisort_make_prefix() {  # dir [win32|win64]
  WINEARCH=${2:-win32} "$QISORT_ROOT/cmake/wine-prefix.sh" "$1"
}

# Configures a tree from its preset in CMakePresets.json (native, asan,
# windows) under $QISORT_BUILD and builds it, or only the targets named.
# QISORT_JOBS caps the build's parallel jobs (default: every core).
qisort_configure_build() {  # preset, then optionally --target T ...
  local preset=$1 dir=$QISORT_BUILD/$1 build=() options=(); shift
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then build+=(--target "$2"); shift 2; else options+=("$1"); shift; fi
  done
  if [ "$preset" = windows ]; then options+=("-DQISORT_WINEPREFIX=$QISORT_BUILD/wineprefix"); fi
  mkdir -p "$dir"
  (cd "$QISORT_ROOT" && cmake --preset "$preset" -B "$dir" "${options[@]}") >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "${QISORT_JOBS:-$(nproc)}" "${build[@]}"
}
