#!/usr/bin/env bash
# Makes each Wine prefix named that does not exist yet, one after the other:
# parallel first starts of Wine race ("recvmsg: Connection reset by peer").
# The one place prefixes are made: the scripts, the GUI wrapper and the
# Windows trees' CTest fixture call it.
set -euo pipefail
# 32-bit prefixes unless asked for win64: with wine64 installed, Wine would
# make 64-bit ones.
export WINEARCH=${WINEARCH:-win32}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
for prefix in "$@"; do
  if [ ! -f "$prefix/system.reg" ]; then
    echo "Creating the Wine prefix in $prefix"
    WINEPREFIX=$prefix wineboot --init >/dev/null 2>&1 || true
  fi
  WINEPREFIX=$prefix wineserver -w
done
