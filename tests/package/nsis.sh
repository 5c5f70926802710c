#!/usr/bin/env bash
# The Windows setup program under Wine, in a prefix of its own, step by step
# as a user meets it; after every step the user's own files in the install
# folders are checked and listed:
#   1. installs silently (/S): the Apps entry, the Start-menu shortcut (its
#      icon, as Wine's menu builder takes it, is the application's), the
#      programs marked dynamic-base and NX-compatible, the zip carrying the
#      same files; the installed program worked by the end-to-end script;
#   2. while the installed qisort.exe runs: setup and the uninstaller, run
#      silently, change nothing, exit non-zero and say why in the log; run
#      by hand, the uninstaller asks to close the program and, cancelled,
#      changes nothing; setup (its version in the title, the licence on its
#      licence page) asks to close it, installs once it is closed, and its
#      finish page's "Run qisort bench" starts it;
#   3. installing into another folder (/D=) removes the old install there,
#      its uninstaller too, leaving the user's files; once more into a third
#      folder, the second, holding nothing of the user's, goes altogether;
#   4. an uninstaller that is not the registered one (a copy of the install
#      folder) removes only its own folder's files;
#   5. the registered uninstaller, run silently as Apps runs it, leaves
#      nothing of the program: no file, registry key or value, only the
#      user's files.
#
#   tests/package/nsis.sh SETUP.exe ZIP
#
# QISORT_PACKAGE_WINEPREFIX: the prefix (default: build/wineprefix-package
# beside this tree); QISORT_PACKAGE_WINEARCH: win32 (default) or win64, the
# kind of prefix made here when it is missing or of the other kind (test.sh
# makes them beforehand, serially). QISORT_SCREENSHOT_DIR: where the
# screenshots go (setup-*.png), also passed on to the end-to-end script.
set -euo pipefail
[ $# = 2 ] || { echo "usage: $0 SETUP.exe ZIP" >&2; exit 2; }
setup=$(realpath "$1") zip=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/cmake/xvfb.sh"

export WINEPREFIX=${QISORT_PACKAGE_WINEPREFIX:-$root/build/wineprefix-package}
arch=${QISORT_PACKAGE_WINEARCH:-win32}
export QISORT_GUI_WINEPREFIX=$WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No host menu entries from the Start-menu shortcut (winemenubuilder).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\qisort bench'
TITLE='Hybrid Quick/Insertion Sort'
shots=${QISORT_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-nsis.XXXXXX")
running=''  # the wine process of a qisort.exe this script started
cleanup() {
  [ -z "$running" ] || kill "$running" 2>/dev/null || true
  [ -z "${QISORT_XVFB_PID:-}" ] || { wineserver -k 2>/dev/null || true; qisort_xvfb_stop; }
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || import -window root "$shots/setup-failed.png" 2>/dev/null || true
  exit 1
}
# Wine without a display: the silent runs open no window, and the prefix's
# desktop process must not settle on the caller's display.
wine_quiet() { env -u DISPLAY wine "$@" 2>>"$work/wine.log"; }
settle() { wineserver -w; }
unix_path() { wine_quiet winepath -u "$1" | tr -d '\r'; }
# The 32-bit view of the registry, where a 32-bit installer writes.
uninstall_value() {
  wine_quiet reg query "$KEY" /v "$1" /reg:32 | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
has_key() { wine_quiet reg query "$KEY" /reg:32 >/dev/null; }
entry_dump() { wine_quiet reg query "$KEY" /s /reg:32 | tr -d '\r' || true; }
listed_apps() { wine_quiet uninstaller --list | tr -d '\r'; }
# Every file of the prefix's drive but the temporary folders, and every
# registry key and value name: what the program may leave behind.
snapshot() {
  settle  # the registry reaches the files when the server ends
  files_snapshot "$1"
  (cd "$WINEPREFIX" && awk '/^\[/ { sub(/\] [0-9]+$/, "]"); key = FILENAME " " $0; print key }
       /^"/ { match($0, /^"([^"\\]|\\.)*"/); print key "\t" substr($0, 1, RLENGTH) }' *.reg) |
    sort -u >"$work/$1.registry"
}
files_snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o -print) |
    sort >"$work/$1.files"
}

# The setup log in %TEMP%: show_log prints the lines added since it last
# looked and leaves them in $logged.
setup_log=''
log_seen=0
logged=''
show_log() {
  logged=''
  [ -f "$setup_log" ] || return 0
  logged=$(tail -n "+$((log_seen + 1))" "$setup_log" | tr -d '\r')
  log_seen=$(wc -l <"$setup_log")
  [ -z "$logged" ] || sed 's/^/  log: /' <<<"$logged"
}

# The user's own files, put into install folders after installing there:
# they must outlive every step. A folder name, then relative paths.
user_folders=()
add_user_files() {  # windows folder
  local dir
  dir=$(unix_path "$1")
  mkdir -p "$dir/results"
  echo "notes kept beside the program" >"$dir/notes.txt"
  echo "qisort 155 ms" >"$dir/results/run 1.txt"
  user_folders+=("$1")
}
check_user_files() {  # step name
  local folder dir
  for folder in "${user_folders[@]}"; do
    dir=$(unix_path "$folder")
    [ "$(cat "$dir/notes.txt" 2>/dev/null)" = "notes kept beside the program" ] &&
      [ "$(cat "$dir/results/run 1.txt" 2>/dev/null)" = "qisort 155 ms" ] ||
      fail "after $1, the user's files in $folder are gone or changed"
    echo "  in $folder: the user's notes.txt and results/run 1.txt; all files:" \
      "$(cd "$dir" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
  done
}
# Only the user's files left in a former install folder.
only_user_files() {  # windows folder
  local left
  left=$(cd "$(unix_path "$1")" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
  [ "$left" = "notes.txt results/run 1.txt " ] || fail "$1 holds $left, not only the user's files"
}

registered_folder() {
  local uninstall
  uninstall=$(uninstall_value UninstallString)
  uninstall=${uninstall#\"} uninstall=${uninstall%\"}
  echo "${uninstall%\\*}"
}
installed_files() {  # windows folder
  local dir file
  dir=$(unix_path "$1")
  for file in qisort.exe Uninstall.exe README.txt LICENSE.txt; do
    [ -f "$dir/$file" ] || fail "no $file in $1"
  done
}
# The entry names the uninstaller in the folder and the shortcut points at
# its program.
registered_in() {  # windows folder
  local shortcut
  [ "$(registered_folder)" = "$1" ] || fail "the Apps entry names $(registered_folder), not $1"
  [ "$(uninstall_value InstallLocation)" = "$1" ] || fail "InstallLocation is not $1"
  shortcut=$start_menu/qisort\ bench.lnk
  [ -f "$shortcut" ] || fail "no Start-menu shortcut \"qisort bench.lnk\""
  strings "$shortcut" | grep -qxF "$1\\qisort.exe" || fail "the shortcut does not point at $1\\qisort.exe"
  installed_files "$1"
}
# NSIS reads "/D=" and "_?=" raw from the command line's end, so their
# folders go unquoted: as words, which Wine joins with spaces.
silent_setup() {  # expected status, arguments...
  local expected=$1 status=0 words; shift
  read -ra words <<<"$*"
  wine_quiet "$setup" /S "${words[@]}" || status=$?
  [ -n "$running" ] || settle
  echo "setup /S $*: exit status $status"
  [ "$status" = "$expected" ] || fail "setup /S $* exited with $status, not $expected"
}

# A fresh prefix of the asked kind: a run cut short may have left an install.
prefix_arch() { sed -n 's/^#arch=//p' "$WINEPREFIX/system.reg" 2>/dev/null; }
if [ "$(prefix_arch)" != "$arch" ] || has_key ||
   [ -n "$(find "$WINEPREFIX/drive_c" -iname '*qisort*' -print -quit)" ]; then
  echo "Making a fresh $arch prefix in $WINEPREFIX"
  [ ! -d "$WINEPREFIX" ] || { settle; rm -rf "$WINEPREFIX"; }
  WINEARCH=$arch wineboot --init >/dev/null 2>&1 || true
  settle
fi
[ "$(prefix_arch)" = "$arch" ] || fail "$WINEPREFIX is not a $arch prefix"
echo "prefix: $WINEPREFIX ($arch)"
setup_log=$(unix_path "$(wine_quiet cmd /c echo %TEMP% | tr -d '\r')\\qisort bench setup.log")
rm -f "$setup_log"
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
snapshot before

echo "== 1. install"
"$root/cmake/check-pe.py" --marks-only "$setup"
silent_setup 0
show_log
[ "$(uninstall_value DisplayName)" = "qisort bench" ] || fail "no uninstall entry named \"qisort bench\""
grep -qx 'qisort bench|||qisort bench' <<<"$(listed_apps)" || fail "Wine's uninstaller does not list qisort bench"
first=$(registered_folder)
echo "uninstall entry: $first\\Uninstall.exe, version $(uninstall_value DisplayVersion)"
grep -Eqx 'C:\\Program Files( \(x86\))?\\qisort bench' <<<"$first" || fail "installed in $first, not under Program Files"
registered_in "$first"
exe=$(unix_path "$first\\qisort.exe")
"$root/cmake/check-pe.py" "$exe"
"$root/cmake/check-pe.py" --marks-only "$(unix_path "$first\\Uninstall.exe")"
# The Apps entry and the shortcut show the program's own icon; Wine's menu
# builder, asked for the shortcut's, draws the application's SVG.
[ "$(uninstall_value DisplayIcon)" = "$first\\qisort.exe,0" ] || fail "the entry's icon is not qisort.exe's"
# In a 64-bit prefix the menu builder is a 64-bit program, which the
# 32-bit loader does not find; Debian keeps the 64-bit one off the PATH.
loader=wine
[ "$arch" = win32 ] || loader=/usr/lib/wine/wine64
env -u DISPLAY XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/xdg" WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$loader" winemenubuilder.exe -w 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\qisort bench.lnk' 2>>"$work/wine.log"
settle
# It records the entries it wrote; they are this test's, not the program's.
wine_quiet reg delete 'HKCU\Software\Wine\MenuFiles' /f >/dev/null
settle
rsvg-convert -w 48 -h 48 -o "$work/icon-48.png" "$root/packaging/io.github.qisort.bench.svg"
shown=$(find "$work/xdg/icons/hicolor/48x48/apps" -name '*qisort*.png' | head -n 1)
[ -n "$shown" ] || fail "Wine's menu builder found no icon for the shortcut"
differ=$(compare -metric AE "$shown" "$work/icon-48.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the shortcut's icon differs from the application's in $differ pixels"
echo "shortcut icon, as Wine's menu builder draws it: the application's at" \
  "$(find "$work/xdg/icons/hicolor" -name '*qisort*.png' | sed 's|.*/hicolor/\([0-9]*\)x.*|\1|' | sort -n | tr '\n' ' ')pixels"
# The zip holds the very same files.
unzip -q "$zip" -d "$work/zip"
for file in qisort.exe README.txt LICENSE.txt; do
  zipped=$(find "$work/zip" -name "$file")
  [ -n "$zipped" ] && cmp -s "$zipped" "$(unix_path "$first\\$file")" || fail "the zip's $file is not the installed one"
done
[ "$(tr -d '\r' <"$zipped")" = "$(cat "$root/LICENSE")" ] || fail "LICENSE.txt is not LICENSE"
echo "zip: $(cd "$work/zip" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')the installed files"
add_user_files "$first"
check_user_files "install"

echo "running the installed $first\\qisort.exe"
settle  # the desktop process of the queries above has no display
"$here/../e2e/e2e.sh" "$root/cmake/wine-gui.sh" "$exe"
check_user_files "the end-to-end run"

echo "== 2. while qisort.exe runs"
qisort_xvfb_start
program_window() { xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -n 1; }
program_shows() { [ -n "$(program_window)" ]; }
program_gone() { [ -z "$(program_window)" ]; }
wait_until() {  # what, command...: up to 60 s on a loaded machine
  local what=$1 tries=0; shift
  until "$@" >/dev/null 2>&1; do
    [ $((tries += 1)) -le 600 ] || fail "waited a minute for $what"
    sleep 0.1
  done
}
start_program() {
  wine "$exe" 2>>"$work/wine.log" &
  running=$!
  wait_until "the program's window" program_shows
}
close_program() {
  xdotool windowactivate --sync "$(program_window)" key Escape
  local status=0
  wait "$running" || status=$?
  running=''
  [ "$status" = 0 ] || fail "the program ended with $status"
}
start_program
entry_dump >"$work/entry.before"
files_snapshot running.before
same_as_before() {  # what was run
  files_snapshot running.after
  entry_dump >"$work/entry.after"
  cmp -s "$work/running.before.files" "$work/running.after.files" ||
    fail "$1 changed files: $(diff "$work/running.before.files" "$work/running.after.files" | tr '\n' ' ')"
  cmp -s "$work/entry.before" "$work/entry.after" || fail "$1 changed the Apps entry"
}
refused() {  # what was run: it logged that the program runs
  show_log
  grep -q "qisort.exe is running; nothing was changed" <<<"$logged" || fail "$1 did not log that qisort.exe runs"
}
silent_setup 2
same_as_before "setup /S"
refused "setup /S"
# As Apps runs it, the uninstaller hands over to a copy of itself and exits
# 0 at once; the copy's status is lost (NSIS's design), its log line is not.
status=0
wine_quiet "$(unix_path "$first\\Uninstall.exe")" /S || status=$?
[ "$status" = 0 ] || fail "the uninstaller's first process exited with $status"
wait_until "the uninstaller's log line" grep -q "uninstaller: .*is running" "$setup_log"
same_as_before "the uninstaller /S"
refused "the uninstaller /S"
# Run from a copy, as setup runs an old uninstaller, its status shows.
mkdir -p "$WINEPREFIX/drive_c/uninstaller-copy"
cp "$(unix_path "$first\\Uninstall.exe")" "$WINEPREFIX/drive_c/uninstaller-copy/"
read -ra in_place <<<"_?=$first"
status=0
wine_quiet 'C:\uninstaller-copy\Uninstall.exe' /S "${in_place[@]}" || status=$?
rm -rf "$WINEPREFIX/drive_c/uninstaller-copy"
echo "the uninstaller /S _?=$first: exit status $status"
[ "$status" = 2 ] || fail "the uninstaller run in place exited with $status, not 2"
same_as_before "the uninstaller run in place"
refused "the uninstaller run in place"
# By hand, as Apps starts it: on "Uninstall" it asks to close the program;
# Cancel, then Cancel again, leave everything as it was.
uninstaller_window() { xdotool search --onlyvisible --name '^qisort bench [0-9.]* Uninstall' 2>/dev/null; }
uninstaller_windows() { [ "$(uninstaller_window | wc -l)" = "$1" ]; }
press_uninstaller() {  # key, on the topmost uninstaller window
  xdotool windowactivate --sync "$(uninstaller_window | tail -n 1)" key "$1"
  sleep 1
}
wine "$(unix_path "$first\\Uninstall.exe")" 2>>"$work/wine.log"
wait_until "the uninstaller's window" uninstaller_windows 1
press_uninstaller Return
wait_until "the uninstaller's question" uninstaller_windows 2
import -window root "$shots/uninstall-running.png"
echo "the uninstaller asks to close the program: $shots/uninstall-running.png"
press_uninstaller Escape
wait_until "the uninstaller's page again" uninstaller_windows 1
press_uninstaller Escape
wait_until "the uninstaller to end" uninstaller_windows 0
same_as_before "the uninstaller by hand, cancelled"
check_user_files "setup and uninstaller while the program runs"

# By hand: Next, I Agree, Install; setup asks to close the program.
setup_window() { xdotool search --onlyvisible --name '^qisort bench [0-9.]* Setup' 2>/dev/null; }  # later pages add a space
setup_windows() { [ "$(setup_window | wc -l)" = "$1" ]; }
press() {  # key, on the topmost setup window
  xdotool windowactivate --sync "$(setup_window | tail -n 1)" key "$1"
  sleep 1
}
wine "$setup" 2>>"$work/wine.log" &
by_hand=$!
wait_until "the setup program's window" setup_windows 1
title=$(xdotool getwindowname "$(setup_window | head -n 1)")
echo "setup window: \"$title\""
[ "$title" = "qisort bench $(uninstall_value DisplayVersion) Setup" ] || fail "the title \"$title\" names no version"
press Return
import -window root "$shots/setup-licence.png"
press Return
press Return
wait_until "setup's question" setup_windows 2
import -window root "$shots/setup-running.png"
echo "setup asks to close the program: $shots/setup-running.png"
press Return  # Retry, with the program still running: asked again
wait_until "setup's question again" setup_windows 2
same_as_before "setup by hand, not yet retried"
close_program
press Return  # Retry, now that it is closed
wait_until "the finish page" setup_windows 1
sleep 2
import -window root "$shots/setup-finish.png"
# Finish, with "Run qisort bench" ticked: the installed program starts.
press Return
status=0
wait "$by_hand" || status=$?
echo "setup by hand: exit status $status"
[ "$status" = 0 ] || fail "setup run by hand exited with $status"
wait_until "the program started from the finish page" program_shows
echo "the finish page's \"Run qisort bench\" started it"
xdotool windowactivate --sync "$(program_window)" key Escape
wait_until "the program to end" program_gone
show_log
settle
qisort_xvfb_stop
registered_in "$first"
check_user_files "setup by hand"

echo "== 3. into another folder"
# Under a folder of the user's own.
second='C:\Apps\qisort bench'
mkdir -p "$WINEPREFIX/drive_c/Apps"
silent_setup 0 "/D=$second"
show_log
registered_in "$second"
only_user_files "$first"
check_user_files "the move to $second"
third='C:\qisort'
silent_setup 0 "/D=$third"
show_log
registered_in "$third"
[ ! -e "$(unix_path "$second")" ] || fail "$second, which held nothing of the user's, is still there"
echo "  $second is gone"
check_user_files "the move to $third"

echo "== 4. an uninstaller that is not the registered one"
copy='C:\users\Public\qisort copy'
cp -r "$(unix_path "$third")" "$(unix_path "$copy")"
add_user_files "$copy"
entry_dump >"$work/entry.before"
wine_quiet "$(unix_path "$copy\\Uninstall.exe")" /S
settle
show_log
only_user_files "$copy"
entry_dump >"$work/entry.after"
cmp -s "$work/entry.before" "$work/entry.after" || fail "the copy's uninstaller changed the Apps entry"
registered_in "$third"
check_user_files "the copy's uninstaller"

echo "== 5. uninstall"
# As Apps does: the uninstaller the entry names.
status=0
wine_quiet "$(unix_path "$third\\Uninstall.exe")" /S || status=$?
settle
echo "uninstall: $third\\Uninstall.exe /S exited with $status"
[ "$status" = 0 ] || fail "the uninstaller exited with $status"
show_log
! has_key || fail "the uninstall entry is still there"
! grep -q 'qisort' <<<"$(listed_apps)" || fail "Wine's uninstaller still lists qisort bench"
check_user_files "the uninstall"
snapshot after
left=$(comm -13 "$work/before.files" "$work/after.files")
user=$( (for folder in "${user_folders[@]}"; do
         dir=$(unix_path "$folder"); dir=${dir#"$WINEPREFIX/dosdevices/c:/"}; dir=./${dir#"$WINEPREFIX/drive_c/"}
         printf '%s\n' "$dir" "$dir/notes.txt" "$dir/results" "$dir/results/run 1.txt"
       done
       echo ./Apps) | sort)
[ "$left" = "$user" ] || fail "files left behind: $(comm -13 <(echo "$user") <(echo "$left"))"
left=$(comm -13 "$work/before.registry" "$work/after.registry")
[ -z "$left" ] || fail "registry entries left behind: $left"
echo "uninstalled: no file, registry key or value of it left; only the user's files"
