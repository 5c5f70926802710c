#!/usr/bin/env bash
# Works the program as a person would, on a display of its own: the dialog
# appears centred, "Test 4" retitles it, "Time qisort" opens a box that
# Enter dismisses, Esc ends the program with exit code 0.
#
#   tests/e2e/e2e.sh COMMAND [ARGS...]      e.g. cmake/wine-run.sh qisort.exe
#
# QISORT_SCREENSHOT: where the screenshot of the dialog goes
# (default: dialog.png in the current folder).
# QISORT_MEMORY_OUT: if set, the program's peak resident memory (VmHWM, kB)
# before "Time qisort" and while its box shows goes there, as two numbers.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../cmake/xvfb.sh"

TITLE='Hybrid Quick/Insertion Sort'
screenshot=${QISORT_SCREENSHOT:-$PWD/dialog.png}
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-e2e.XXXXXX")
program=''

cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill -- "-$program" 2>/dev/null || true  # its whole process group
    wait "$program" 2>/dev/null || true
  fi
  qisort_xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  local shot=${screenshot%.png}-failed.png
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ] && mkdir -p "$(dirname "$shot")" && import -window root "$shot" 2>/dev/null; then
    echo "screen at failure: $shot" >&2
  fi
  exit 1
}

# Waits up to 20 s for "$@" to succeed while the program runs.
wait_for() {
  local tries=0
  until "$@" >/dev/null 2>&1; do
    kill -0 "$program" 2>/dev/null || fail "the program ended early"
    [ $((tries += 1)) -le 200 ] || return 1
    sleep 0.1
  done
}

window_named() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
has_window_named() { [ -n "$(window_named "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
is_gone() { ! xwininfo -id "$1" >/dev/null 2>&1 || ! xwininfo -id "$1" | grep -q 'IsViewable'; }

# Sets x y w h: the window's inside, in root coordinates.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# Sets left right top bottom: the window manager's frame around the window.
frame_extents() {
  local values
  values=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$values" ] || values=0,0,0,0
  IFS=, read -r left right top bottom <<<"$values"
}

# Prints "top bottom" for each button of the left column, top to bottom.
# The column lies 5..55 dialog units from the left; a row belongs to a
# button when something other than the dialog's background shows both just
# inside its left and just inside its right edge, where its border runs.
# Runs thinner than 4 dialog units are lines, such as the etched frame.
left_column_buttons() {
  local shot=$1 w=$2 h=$3 x0 x1
  x0=$((w * 5 / 250 - 4)) x1=$((w * 55 / 250 + 4))
  [ "$x0" -ge 0 ] || x0=0
  convert "$shot" -crop "$((x1 - x0))x${h}+${x0}+0" +repage -depth 8 txt:- |
    awk -v probe=8 -v thinnest=$((w * 4 / 250)) '
    NR == 1 { next }
    {
      split($1, at, /[,:]/)
      px = at[1]; py = at[2]
      color[px, py] = $3
      count[$3]++
      if (px > maxx) maxx = px
      if (py > maxy) maxy = py
    }
    END {
      for (c in count) if (count[c] > most) { most = count[c]; background = c }
      open = 0
      for (py = 0; py <= maxy; py++) {
        l = 0; r = 0
        for (k = 0; k < probe; k++) {
          if (color[k, py] != background) l = 1
          if (color[maxx - k, py] != background) r = 1
        }
        if (l && r && !open) { start = py; open = 1 }
        if (!(l && r) && open) {
          if (py - start >= thinnest) print start, py - 1
          open = 0
        }
      }
    }'
}

# Clicks the middle of the n-th button (1-based) of the left column.
click_left_button() {
  local n=$1 rows top bottom
  import -window "$dialog" "$work/client.png"
  rows=$(left_column_buttons "$work/client.png" "$w" "$h")
  [ "$(wc -l <<<"$rows")" -ge 5 ] || fail "found no five buttons in the left column: $(tr '\n' ';' <<<"$rows")"
  read -r top bottom <<<"$(sed -n "${n}p" <<<"$rows")"
  xdotool mousemove "$((x + w * 30 / 250))" "$((y + (top + bottom) / 2))" click 1
}

qisort_xvfb_start
setsid "$@" &
program=$!

# The dialog appears, active, centred on the screen frame and all.
wait_for has_window_named "$TITLE" || fail "no window titled \"$TITLE\""
dialog=$(window_named "$TITLE")
wait_for is_active "$dialog" || fail "the dialog is not the active window"
geometry "$dialog"
frame_extents "$dialog"
read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')"
frame_x=$((x - left)) frame_y=$((y - top)) frame_w=$((w + left + right)) frame_h=$((h + top + bottom))
off_x=$((2 * frame_x + frame_w - screen_w)) off_y=$((2 * frame_y + frame_h - screen_h))
echo "dialog ${frame_w}x${frame_h} at $frame_x,$frame_y on a ${screen_w}x${screen_h} screen"
[ "${off_x#-}" -le 6 ] && [ "${off_y#-}" -le 6 ] ||
  fail "not centred: the frame's middle is off by $((off_x / 2)),$((off_y / 2)) pixels"

# "Test quicksort" fills the pane; the screenshot shows that, frame and all.
click_left_button 1
sleep 0.5
mkdir -p "$(dirname "$screenshot")"
import -window root -crop "${frame_w}x${frame_h}+${frame_x}+${frame_y}" +repage "$screenshot"
echo "screenshot: $screenshot"

# "Test 4" retitles the dialog.
click_left_button 4
wait_for has_window_named 'ID 104' || fail "\"Test 4\" did not retitle the dialog to \"ID 104\""
[ "$(window_named 'ID 104')" = "$dialog" ] || fail "another window got the title \"ID 104\""

# The program's own process: native, or the Windows one under Wine.
peak_kb() {
  local pid
  pid=$(pgrep -s "$program" -x 'qisort|qisort\.exe' | head -n 1)
  [ -n "$pid" ] && awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"
}

# "Time qisort" opens a box titled "qisort"; Enter dismisses it.
idle_kb=$(peak_kb || true)
click_left_button 3
wait_for has_window_named qisort || fail "\"Time qisort\" opened no window titled \"qisort\""
box=$(window_named qisort)
wait_for is_active "$box" || fail "the qisort box is not the active window"
if [ -n "${QISORT_MEMORY_OUT:-}" ]; then
  timing_kb=$(peak_kb || true)
  [ -n "$idle_kb" ] && [ -n "$timing_kb" ] || fail "could not read the program's peak memory"
  echo "$idle_kb $timing_kb" >"$QISORT_MEMORY_OUT"
fi
xdotool key Return
wait_for is_gone "$box" || fail "Enter did not dismiss the qisort box"

# Esc ends the program, with exit code 0.
wait_for is_active "$dialog" || fail "the dialog did not get the focus back"
xdotool key Escape
tries=0
while kill -0 "$program" 2>/dev/null; do
  [ $((tries += 1)) -le 200 ] || fail "Esc did not end the program"
  sleep 0.1
done
status=0
wait "$program" || status=$?
program=''
[ "$status" = 0 ] || fail "the program ended with exit code $status"
echo "e2e passed"
