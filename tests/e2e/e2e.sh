#!/usr/bin/env bash
# Works the program as a person would, on a display of its own: the dialog
# appears centred; pasting from an empty clipboard does nothing; "Test
# quicksort" fills the pane with the sorted list;
# "Time quicksort" and "Time qisort" each open a box holding a bare number
# that Enter dismisses, and a second Enter then starts no new timing; "Test
# 4" retitles the dialog; Esc ends the program with exit code 0. A second
# start ends through the title bar's close box, also with exit code 0; a
# third, on a display without a window manager, opens its system menu on
# Alt+Space and ends on Alt+F4. Before all that, started without a usable
# display it exits with -1.
#
#   tests/e2e/e2e.sh COMMAND [ARGS...]      e.g. cmake/wine-run.sh qisort.exe
#
# QISORT_SCREENSHOT_DIR: where the screenshots go (default: the current
# folder): test-quicksort.png after "Test quicksort", qisort-box.png with the
# "qisort" box open, failed.png of the screen when a check fails.
# QISORT_WM_CLASS: if set, the class the window must carry in WM_CLASS,
# which docks match against the desktop entry (its id, its StartupWMClass).
# QISORT_MEMORY_OUT: if set, the program's peak resident memory (VmHWM, kB)
# before the first timing and while the "qisort" box shows goes there, then
# its resident memory (VmRSS, kB) after each of three "Time qisort" runs:
# five numbers.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
. "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
for tool in xdotool xwininfo import convert compare xclip tesseract; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

SORTED_LIST=$(seq -s . 1 48)  # what "Test quicksort" writes: 1.2.3...48
FIRST_LINE="$(seq -s . 1 21)."  # the pane's first line of it, as Wine wraps it
shots=${QISORT_SCREENSHOT_DIR:-$PWD}
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-e2e.XXXXXX")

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

# Prints "x y w h": the window with its frame, in root coordinates.
framed_geometry() {
  local x y w h left right top bottom
  geometry "$1"
  frame_extents "$1"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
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

# Finds the five buttons of the left column once, from the dialog as it
# first shows, and sets button_y to their middles (root coordinates).
find_left_buttons() {
  local rows top bottom
  import -window "$dialog" "$work/client.png"
  rows=$(left_column_buttons "$work/client.png" "$w" "$h")
  [ "$(wc -l <<<"$rows")" -ge 5 ] || fail "found no five buttons in the left column: $(tr '\n' ';' <<<"$rows")"
  button_y=()
  while read -r top bottom; do button_y+=($((y + (top + bottom) / 2))); done <<<"$rows"
}

# Clicks the middle of the n-th button (1-based) of the left column.
click_left_button() {
  xdotool mousemove "$((x + w * 30 / 250))" "${button_y[$1 - 1]}" click 1
}

# Out of the way, so no control shows the pointer's hover look.
park_pointer() { xdotool mousemove 0 0; }

# Takes a screenshot of the root area "x y w h" into $1 once two captures a
# moment apart agree, so a repaint in flight is not caught halfway.
settled_shot() {
  local out=$1 gx=$2 gy=$3 gw=$4 gh=$5 tries=0
  import -window root -crop "${gw}x${gh}+${gx}+${gy}" +repage "$work/a.png"
  while :; do
    sleep 0.2
    import -window root -crop "${gw}x${gh}+${gx}+${gy}" +repage "$work/b.png"
    [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ] && break
    mv "$work/b.png" "$work/a.png"
    [ $((tries += 1)) -le 50 ] || { echo "note: the screen kept changing for $out" >&2; break; }
  done
  mkdir -p "$(dirname "$out")"
  mv "$work/b.png" "$out"
  echo "screenshot: $out"
}

# The smallest root area "x y w h" holding both areas given.
union_area() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    split(a, p, " "); split(b, q, " ")
    x0 = p[1] < q[1] ? p[1] : q[1]; y0 = p[2] < q[2] ? p[2] : q[2]
    x1 = p[1] + p[3] > q[1] + q[3] ? p[1] + p[3] : q[1] + q[3]
    y1 = p[2] + p[4] > q[2] + q[4] ? p[2] + p[4] : q[2] + q[4]
    print x0, y0, x1 - x0, y1 - y0 }'
}

# The CLIPBOARD selection's text, if some window offers one.
clipboard_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard_text)" = "$1" ]; }

# The box's first line of text, read off its pixels: OCR of the box scaled
# up and reduced to black and white. Several ways of scaling, since one may
# lose a thin glyph; only a line of nothing but digits counts as a number,
# left in $work/number.
box_shows_number() {
  local box=$1 way line
  : >"$work/number"
  import -window "$box" "$work/box.png" || return 1
  for way in "Triangle 300 80" "Triangle 400 80" "Point 300 70" "Triangle 400 70"; do
    set -- $way
    convert "$work/box.png" -colorspace gray -filter "$1" -resize "$2%" -threshold "$3%" \
      -bordercolor white -border 20 "$work/box-scaled.png"
    line=$(tesseract "$work/box-scaled.png" - --psm 6 2>/dev/null | sed -n '/[^[:space:]]/{p;q}' | tr -d ' ')
    echo "$line" >"$work/number"
    [[ $line =~ ^[0-9]+$ ]] && return 0
  done
  return 1
}

# The program's own process: native, or the Windows one under Wine.
peak_kb() {
  local pid
  pid=$(pgrep -s "$program" -x 'qisort|qisort\.exe' | head -n 1)
  [ -n "$pid" ] && awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"
}
resident_kb() {
  local pid
  pid=$(pgrep -s "$program" -x 'qisort|qisort\.exe' | head -n 1)
  [ -n "$pid" ] && awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"
}

start_program() {
  setsid "$@" &
  program=$!
  # A cold Wine prefix on a loaded machine takes its time.
  WAIT_S=120 wait_for has_window_named "$TITLE" || fail "no window titled \"$TITLE\""
  dialog=$(window_named "$TITLE")
  if [ "${QISORT_XVFB_WM:-}" = none ]; then
    # Nothing activates windows then: give it the keyboard as a person's
    # click would (X's own focus, which is all there is).
    xdotool windowfocus --sync "$dialog" || fail "could not give the dialog the keyboard"
  else
    wait_for is_active "$dialog" || fail "the dialog is not the active window"
  fi
  geometry "$dialog"
  frame_extents "$dialog"
}

# Waits for the program to end and fails unless its exit code is 0.
expect_exit_0() {
  local tries=0 status=0
  while kill -0 "$program" 2>/dev/null; do
    [ $((tries += 1)) -le 300 ] || fail "$1 did not end the program"
    sleep 0.1
  done
  wait "$program" || status=$?
  program=''
  [ "$status" = 0 ] || fail "after $1 the program ended with exit code $status"
}

# Clicks the button, waits for the box titled $2, checks it is active and
# holds a bare number, and leaves its handle in $box.
timing_box() {
  click_left_button "$1"
  timing_box_shown "$2" || fail "no window titled \"$2\" opened"
}

# Waits for the box titled $1 as timing_box does, whatever opened it; fails
# only if it never opens.
timing_box_shown() {
  local caption=$1
  WAIT_S=120 wait_for has_window_named "$caption" || return 1
  box=$(window_named "$caption")
  wait_for is_active "$box" || fail "the $caption box is not the active window"
  # Until it has painted, the box may show nothing readable.
  wait_for box_shows_number "$box" || fail "the $caption box shows no bare number: \"$(cat "$work/number")\""
  echo "$caption box: $(cat "$work/number") ms"
}

dismiss_with_enter() {
  xdotool key Return
  wait_for is_gone "$1" || fail "Enter did not dismiss the $2 box"
  wait_for is_active "$dialog" || fail "the dialog did not get the focus back"
}

qisort_xvfb_start

# Without a usable display (none, or a screen the server lacks) the dialog
# cannot be created: the program exits with -1, 255 to the shell, saying at
# most one line (ours natively; Wine says nothing).
no_display_exit() {
  local what=$1 status=0
  shift
  timeout 120 "$@" >/dev/null 2>"$work/stderr" </dev/null || status=$?
  [ "$status" = 255 ] || fail "with $what the program ended with $status, not 255 (-1): $(head -c 600 "$work/stderr")"
  [ "$(wc -l <"$work/stderr")" -le 1 ] || fail "with $what the program said more than one line: $(head -c 600 "$work/stderr")"
  echo "with $what: exit code 255, $(wc -l <"$work/stderr") line(s) on stderr"
}
no_display_exit "no DISPLAY" env -u DISPLAY "$@"
no_display_exit "DISPLAY=$DISPLAY.3" env DISPLAY="$DISPLAY.3" "$@"

start_program "$@"

# The dialog appears, active, centred on the screen frame and all.
read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')"
frame_x=$((x - left)) frame_y=$((y - top)) frame_w=$((w + left + right)) frame_h=$((h + top + bottom))
off_x=$((2 * frame_x + frame_w - screen_w)) off_y=$((2 * frame_y + frame_h - screen_h))
echo "dialog ${frame_w}x${frame_h} at $frame_x,$frame_y on a ${screen_w}x${screen_h} screen"
[ "${off_x#-}" -le 6 ] && [ "${off_y#-}" -le 6 ] ||
  fail "not centred: the frame's middle is off by $((off_x / 2)),$((off_y / 2)) pixels"
find_left_buttons
if [ -n "${QISORT_WM_CLASS:-}" ]; then
  wm_class=$(xprop -id "$dialog" WM_CLASS | sed -n 's/.*= *"[^"]*", *"\(.*\)"$/\1/p')
  [ "$wm_class" = "$QISORT_WM_CLASS" ] || fail "the window's class is \"$wm_class\", not $QISORT_WM_CLASS"
  echo "WM_CLASS class: $wm_class"
fi

# Pasting into the pane while this display's clipboard and selection are
# still empty does nothing: Ctrl+V, Shift+Insert and a middle click.
xdotool mousemove "$((x + w * 150 / 250))" "$((y + h * 30 / 106))" click 1
xdotool key ctrl+v key shift+Insert click 2

# "Test quicksort" fills the pane with the sorted list, read back as a
# person would: into the pane, select everything, copy.
click_left_button 1
xdotool mousemove "$((x + w * 150 / 250))" "$((y + h * 30 / 106))" click 1
xdotool key ctrl+Home ctrl+shift+End ctrl+c
wait_for clipboard_is "$SORTED_LIST" ||
  fail "the pane holds \"$(clipboard_text || true)\", not the ${#SORTED_LIST}-character list 1.2.3...48"
kill -0 "$program" 2>/dev/null || fail "pasting with an empty clipboard ended the program"
# The pane wraps the list where Wine's does: its first line, as Shift+End
# from the start selects it, ends after "21.".
xdotool key ctrl+Home shift+End ctrl+c
wait_for clipboard_is "$FIRST_LINE" || fail "the pane's first line is \"$(clipboard_text || true)\", not 1.2.3...21."
# The screenshot shows it as right after the press: nothing selected.
xdotool key ctrl+Home
click_left_button 1
park_pointer
settled_shot "$shots/test-quicksort.png" "$frame_x" "$frame_y" "$frame_w" "$frame_h"

# "Time quicksort" shows its time in a box titled "quicksort".
idle_kb=$(peak_kb || true)  # the peak before any timing block
timing_box 2 quicksort
# A click on the dialog behind the box does nothing there: the box stays
# active and the dialog's focus stays on "Time quicksort", which Space
# presses again once the box is gone ("Test 4", clicked, would retitle it).
click_left_button 4
sleep 1
wait_for is_active "$box" || fail "a click on the dialog behind the quicksort box activated the dialog"
! has_window_named 'ID 104' || fail "a click on the dialog behind the quicksort box pressed \"Test 4\""
dismiss_with_enter "$box" quicksort
xdotool key space
timing_box_shown quicksort || fail "Space after the click behind the box pressed no \"Time quicksort\": the focus moved"
dismiss_with_enter "$box" quicksort

# "Time qisort", clicked, opens a box titled "qisort"; Enter dismisses it.
timing_box 3 qisort
if [ -n "${QISORT_MEMORY_OUT:-}" ]; then
  timing_kb=$(peak_kb || true)
  [ -n "$idle_kb" ] && [ -n "$timing_kb" ] || fail "could not read the program's peak memory"
fi
park_pointer
settled_shot "$shots/qisort-box.png" $(union_area "$frame_x $frame_y $frame_w $frame_h" "$(framed_geometry "$box")")
dismiss_with_enter "$box" qisort
if [ -n "${QISORT_MEMORY_OUT:-}" ]; then
  # The block is freed as the box goes: what stays resident after each run.
  resident=("$(resident_kb)")
  for _ in 2 3; do
    timing_box 3 qisort
    dismiss_with_enter "$box" qisort
    resident+=("$(resident_kb)")
  done
  echo "$idle_kb $timing_kb ${resident[*]}" >"$QISORT_MEMORY_OUT"
fi

# A click gives a button the focus but does not make it the default: the
# next Enter is IDOK, which the dialog ignores. "Test 4" comes after it in
# the queue, so its new title shows that Enter has been handled; a timing
# started by Enter would have opened a box and kept the dialog from it.
xdotool key Return
click_left_button 4
if ! wait_for has_window_named 'ID 104'; then
  has_window_named qisort && fail "Enter after a click on \"Time qisort\" started a second timing"
  fail "\"Test 4\" did not retitle the dialog to \"ID 104\""
fi
! has_window_named qisort || fail "Enter after a click on \"Time qisort\" started a second timing"
[ "$(window_named 'ID 104')" = "$dialog" ] || fail "another window got the title \"ID 104\""

# Esc ends the program, with exit code 0.
xdotool key Escape
expect_exit_0 Esc

# So does the title bar's close box, at the right end of the frame's title
# bar (openbox's layout), a square as tall as the bar.
start_program "$@"
xdotool mousemove "$((x + w + right - top / 2 - 1))" "$((y - top / 2))" click 1
expect_exit_0 "the close box"

# Without a window manager to take them first, Alt+Space and Alt+F4 are the
# program's: Alt+Space opens the system menu, not pressing the focused
# button (Tab has moved it to "Test 4", whose press would retitle the
# dialog); Esc closes the menu; Alt+F4 ends the program with exit code 0.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
new_window_shows() { [ -n "$(comm -13 "$work/windows" <(visible_windows))" ]; }
qisort_xvfb_stop
QISORT_XVFB_WM=none qisort_xvfb_start
QISORT_XVFB_WM=none start_program "$@"
xdotool mousemove "$((x + w / 2))" "$((y + h - 4))"  # over the status bar, clear of every button
xdotool key Tab Tab Tab
visible_windows >"$work/windows"
xdotool key alt+space
wait_for new_window_shows || fail "Alt+Space opened no system menu"
has_window_named "$TITLE" || fail "Alt+Space pressed the focused button"
xdotool key Escape
wait_for not new_window_shows || fail "Esc did not close the system menu"
has_window_named "$TITLE" || fail "Esc in the system menu did more than close it"
# In the pane, the Menu key and Shift+F10 each open its context menu, which
# Esc closes.
xdotool mousemove "$((x + w * 150 / 250))" "$((y + h * 30 / 106))" click 1
for keys in Menu shift+F10; do
  xdotool key "$keys"
  wait_for new_window_shows || fail "$keys in the pane opened no context menu"
  xdotool key Escape
  wait_for not new_window_shows || fail "Esc did not close the context menu that $keys opened"
done
xdotool mousemove "$((x + w / 2))" "$((y + h - 4))"
xdotool key alt+F4
expect_exit_0 Alt+F4
echo "e2e passed"
