#!/usr/bin/env bash
# Installs the Windows setup program silently (/S) under Wine, in a prefix of
# its own; checks its uninstall entry, its Start-menu shortcut and that the
# zip carries the same program; works the installed program through the
# end-to-end script from where the installer put it; then runs the
# uninstaller the entry names, silently, and checks that neither the
# program's files nor any registry key or value of it are left.
#
#   tests/package/nsis.sh SETUP.exe ZIP
#
# QISORT_PACKAGE_WINEPREFIX: the prefix (default: build/wineprefix-package
# beside this tree); made here if missing, though test.sh makes it
# beforehand, serially. QISORT_SCREENSHOT_DIR: passed on to the end-to-end
# script.
set -euo pipefail
[ $# = 2 ] || { echo "usage: $0 SETUP.exe ZIP" >&2; exit 2; }
setup=$(realpath "$1") zip=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

export WINEPREFIX=${QISORT_PACKAGE_WINEPREFIX:-$root/build/wineprefix-package}
export QISORT_GUI_WINEPREFIX=$WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No host menu entries from the Start-menu shortcut (winemenubuilder).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\qisort bench'
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-nsis.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# Wine without a display: installing and uninstalling open no window, and
# the prefix's desktop process must not settle on the caller's display.
wine_quiet() { env -u DISPLAY wine "$@" 2>>"$work/wine.log"; }
settle() { wineserver -w; }
# The 32-bit view of the registry, where a 32-bit installer writes.
uninstall_value() {
  wine_quiet reg query "$KEY" /v "$1" /reg:32 | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"
}
has_key() { wine_quiet reg query "$KEY" /reg:32 >/dev/null; }
listed_apps() { wine_quiet uninstaller --list | tr -d '\r'; }
# Every file of the prefix's drive but the temporary folders, and every
# registry key and value name: what the program may leave behind.
snapshot() {
  settle  # the registry reaches the files when the server ends
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o -print) |
    sort >"$work/$1.files"
  (cd "$WINEPREFIX" && awk '/^\[/ { sub(/\] [0-9]+$/, "]"); key = FILENAME " " $0; print key }
       /^"/ { match($0, /^"([^"\\]|\\.)*"/); print key "\t" substr($0, 1, RLENGTH) }' *.reg) |
    sort -u >"$work/$1.registry"
}

"$root/cmake/wine-prefix.sh" "$WINEPREFIX"
# A run cut short may have left an installation: start from a fresh prefix.
if has_key || [ -n "$(find "$WINEPREFIX/drive_c" -iname '*qisort*' -print -quit)" ]; then
  echo "Recreating $WINEPREFIX, which holds an earlier installation"
  settle
  rm -rf "$WINEPREFIX"
  "$root/cmake/wine-prefix.sh" "$WINEPREFIX"
fi
snapshot before

status=0
wine_quiet "$setup" /S || status=$?
settle
echo "install: $(basename "$setup") /S exited with $status"
[ "$status" = 0 ] || fail "the setup program exited with $status"

# The uninstall entry, as Apps lists it, names the uninstaller in the
# install folder, under Program Files.
[ "$(uninstall_value DisplayName)" = "qisort bench" ] || fail "no uninstall entry named \"qisort bench\""
grep -qx 'qisort bench|||qisort bench' <<<"$(listed_apps)" || fail "Wine's uninstaller does not list qisort bench"
uninstall=$(uninstall_value UninstallString)
uninstall=${uninstall#\"} uninstall=${uninstall%\"}
echo "uninstall entry: $uninstall, version $(uninstall_value DisplayVersion)"
folder=${uninstall%\\*}
grep -Eqx 'C:\\Program Files( \(x86\))?\\qisort bench' <<<"$folder" || fail "installed in $folder, not under Program Files"
exe=$(wine_quiet winepath -u "$folder\\qisort.exe")
[ -f "$exe" ] || fail "no qisort.exe in $folder"
[ -f "$(wine_quiet winepath -u "$uninstall")" ] || fail "no uninstaller at $uninstall"

# The Start-menu shortcut points at the installed program.
shortcut=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -name 'qisort bench.lnk')
[ -n "$shortcut" ] || fail "no Start-menu shortcut \"qisort bench.lnk\""
strings "$shortcut" | grep -qxF "$folder\\qisort.exe" || fail "the shortcut does not point at $folder\\qisort.exe"

# The zip holds the very same program.
unzip -q "$zip" -d "$work/zip"
zipped=$(find "$work/zip" -name qisort.exe)
[ -n "$zipped" ] && cmp -s "$zipped" "$exe" || fail "the zip's qisort.exe is not the installed one"

echo "running the installed $folder\\qisort.exe"
settle  # the desktop process of the queries above has no display
"$here/../e2e/e2e.sh" "$root/cmake/wine-gui.sh" "$exe"

# As Apps does: the uninstaller the entry names. It goes on in a copy of
# itself after the first process ends, hence the wait for the prefix.
status=0
wine_quiet "$uninstall" /S || status=$?
settle
echo "uninstall: $uninstall /S exited with $status"
[ "$status" = 0 ] || fail "the uninstaller exited with $status"
! has_key || fail "the uninstall entry is still there"
! grep -q 'qisort' <<<"$(listed_apps)" || fail "Wine's uninstaller still lists qisort bench"
snapshot after
left=$(comm -13 "$work/before.files" "$work/after.files")
[ -z "$left" ] || fail "files left behind: $left"
left=$(comm -13 "$work/before.registry" "$work/after.registry")
[ -z "$left" ] || fail "registry entries left behind: $left"
echo "uninstalled: no file, registry key or value of it left"
