#!/usr/bin/env bash
# Fails if a Windows program imports any DLL beyond the system's own.
set -euo pipefail
exe=$1
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|msvcrt)\.dll$'
names=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$names" ] || { echo "no import table read from $exe"; exit 1; }
bad=$(printf '%s\n' "$names" | grep -i -v -E "$allowed" || true)
echo "$(basename "$exe") imports:" $names
if [ -n "$bad" ]; then
  echo "not a system DLL:" $bad
  exit 1
fi
