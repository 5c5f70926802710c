#!/usr/bin/env bash
# The program in a Wayland session of its own (weston's headless backend),
# start to close: without a compositor it exits with -1 after one line;
# with one its dialog comes up saying nothing on stderr, with the launcher's
# app id, a fixed size and its title; closed by the compositor it exits with
# 0. A message box is a child of its dialog (the layer's own box test, run
# in the same session). What the compositor was told is read from weston's
# own dump of the protocol.
#
#   tests/e2e/wayland.sh CLOSE_MODULE LAYER_TEST PROGRAM [ARGS...]
#
# CLOSE_MODULE: tests/e2e/weston_close.c built; LAYER_TEST: layer_test.
# QISORT_SCREENSHOT_DIR: where wayland.png (the dialog as it first shows)
# goes (default: the current folder).
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 CLOSE_MODULE LAYER_TEST PROGRAM [ARGS...]" >&2; exit 2; }
close_module=$(realpath "$1") layer_test=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../cmake/weston.sh"
for tool in weston weston-screenshooter weston-debug convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

TITLE='Hybrid Quick/Insertion Sort'
APP_ID=io.github.qisort.bench
shots=${QISORT_SCREENSHOT_DIR:-$PWD}
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-wayland.XXXXXX")
program=''

cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  qisort_weston_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && echo "the program said: $(head -c 600 "$work/stderr")" >&2
  exit 1
}

# Waits up to $WAIT_S seconds (default 30) for "$@" to succeed.
wait_for() {
  local tries=0 limit=$((${WAIT_S:-30} * 10))
  until "$@" >/dev/null 2>&1; do
    [ $((tries += 1)) -le "$limit" ] || return 1
    sleep 0.1
  done
}

# Each window's requests to the compositor, one line per window: its
# client and object, then tab-separated title="...", app_id="...",
# min=w,h, max=w,h, size=w,h (its window geometry) and parent="the parent
# window's title", as weston's dump shows them.
windows() {
  awk '
    # The window geometry goes to the toplevel'"'"'s xdg_surface.
    match($0, / rq xdg_surface@[0-9]+\./) {
      surface = $4 "@" substr($0, RSTART + 16, RLENGTH - 17)
      rest = substr($0, RSTART + RLENGTH)
      if (rest ~ /^get_toplevel\(new id xdg_toplevel@/) {
        sub(/^get_toplevel\(new id xdg_toplevel@/, "", rest); sub(/\)$/, "", rest)
        toplevel_of[surface] = $4 "@" rest
      } else if (rest ~ /^set_window_geometry\(/ && surface in toplevel_of) {
        sub(/^set_window_geometry\(/, "", rest); sub(/\)$/, "", rest); gsub(/ /, "", rest)
        split(rest, g, ",")
        geometry[toplevel_of[surface]] = g[3] "," g[4]
      }
      next
    }
    {
      at = index($0, " rq xdg_toplevel@")
      if (at == 0) next
      rest = substr($0, at + 17)
      dot = index(rest, "."); call = substr(rest, dot + 1); open = index(call, "(")
      key = $4 "@" substr(rest, 1, dot - 1)
      request = substr(call, 1, open - 1); args = substr(call, open + 1); sub(/\)$/, "", args)
      seen[key] = 1
      if (request == "set_title") title[key] = args
      if (request == "set_app_id") app[key] = args
      if (request == "set_min_size") { gsub(/ /, "", args); min[key] = args }
      if (request == "set_max_size") { gsub(/ /, "", args); max[key] = args }
      if (request == "set_parent") parent[key] = args ~ /^xdg_toplevel@/ ? $4 "@" substr(args, 14) : ""
    }
    END {
      for (k in seen) {
        p = k in parent && parent[k] != "" ? title[parent[k]] : ""
        printf "%s\ttitle=%s\tapp_id=%s\tmin=%s\tmax=%s\tsize=%s\tparent=%s\n", k, title[k], app[k], min[k],
          max[k], geometry[k], p
      }
    }' "$QISORT_WESTON_PROTO"
}
field() { tr '\t' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
window_titled() { windows | grep -F "$(printf '\ttitle="%s"\t' "$1")" | tail -n 1; }
has_window_titled() { [ -n "$(window_titled "$1")" ]; }
# Its window geometry comes with its first frame.
has_size() { [ -n "$(field "$(window_titled "$1")" size)" ]; }

# Without a usable compositor (and no X display) the program exits with -1,
# 255 to the shell, after at most one line.
no_compositor_exit() {
  local what=$1 status=0
  shift
  timeout 60 env -u DISPLAY "$@" >/dev/null 2>"$work/stderr" </dev/null || status=$?
  [ "$status" = 255 ] || fail "with $what the program ended with $status, not 255 (-1)"
  [ "$(wc -l <"$work/stderr")" -le 1 ] || fail "with $what the program said more than one line"
  echo "with $what: exit code 255, $(wc -l <"$work/stderr") line(s) on stderr"
}
# A compositor that died leaves its socket behind, answering no one.
qisort_weston_start
kill -KILL "$QISORT_WESTON_PID"
wait "$QISORT_WESTON_PID" 2>/dev/null || true
QISORT_WESTON_PID=''
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston, killed, left no socket to test with"
no_compositor_exit "a stale WAYLAND_DISPLAY" env -u QT_QPA_PLATFORM "$@"
mkdir -m 700 "$work/empty"
no_compositor_exit "QT_QPA_PLATFORM=wayland and no compositor" \
  env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/empty" QT_QPA_PLATFORM=wayland "$@"
qisort_weston_stop

export QISORT_WESTON_PROTO=$work/proto.log QISORT_WESTON_MODULES=$close_module
qisort_weston_start

# The dialog comes up, as the desktop entry's application, at a fixed size,
# in a title bar of the layer's own.
"$@" >/dev/null 2>"$work/stderr" </dev/null &
program=$!
WAIT_S=120 wait_for has_window_titled "$TITLE" || fail "no window titled \"$TITLE\" reached the compositor"
wait_for has_size "$TITLE" || fail "the dialog never gave its size: Qt's title bar, which does not?"
dialog=$(window_titled "$TITLE")
echo "dialog: $dialog"
[ "$(field "$dialog" app_id)" = "\"$APP_ID\"" ] || fail "the dialog's app id is not $APP_ID"
min=$(field "$dialog" min) max=$(field "$dialog" max)
[ -n "$min" ] && [ "$min" = "$max" ] && [ "$min" != 0,0 ] || fail "the dialog is not of a fixed size"
# Its title bar is the layer's own, with only the boxes the dialog has (a
# close box): Qt's would add minimize and maximize boxes around the window
# and make it larger than its fixed size.
[ "$(field "$dialog" size)" = "$min" ] || fail "the window is $(field "$dialog" size), not its fixed $min: Qt's title bar?"

# The screen once two shots a moment apart agree, cut to the dialog: all
# that differs from the plain desktop.
shoot() {
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && weston-screenshooter) && mv "$work"/wayland-screenshot-*.png "$1"
}
tries=0
shoot "$work/a.png"
while :; do
  sleep 0.3
  shoot "$work/b.png"
  [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ] && break
  mv "$work/b.png" "$work/a.png"
  [ $((tries += 1)) -le 50 ] || { echo "note: the screen kept changing" >&2; break; }
done
mkdir -p "$shots"
background=$(convert "$work/b.png" -format '%[pixel:p{0,0}]' info:)
convert "$work/b.png" -bordercolor "$background" -border 1 -fuzz 2% -trim +repage "$shots/wayland.png"
read -r shot_w shot_h <<<"$(identify -format '%w %h' "$shots/wayland.png")"
[ "$shot_w" -ge "${min%,*}" ] && [ "$shot_h" -ge "${min#*,}" ] ||
  fail "the screen shows no window as large as the dialog (${shot_w}x$shot_h)"
echo "screenshot: $shots/wayland.png (${shot_w}x$shot_h)"

# Closed by the compositor, as by a close box or a dock, it ends with 0.
kill -USR2 "$QISORT_WESTON_PID"
tries=0
while kill -0 "$program" 2>/dev/null; do
  [ $((tries += 1)) -le 300 ] || fail "the compositor's close did not end the program"
  sleep 0.1
done
status=0
wait "$program" || status=$?
program=''
[ "$status" = 0 ] || fail "closed, the program ended with exit code $status"
[ ! -s "$work/stderr" ] || fail "the program wrote to stderr"
echo "closed by the compositor: exit code 0, nothing on stderr"

# A message box is the compositor's child window of its dialog.
"$layer_test" --gtest_filter=MessageBoxTest.Structure >"$work/layer_test.log" 2>&1 ||
  { cat "$work/layer_test.log" >&2; fail "the layer's box test failed on Wayland"; }
box=$(window_titled "box caption")
[ -n "$box" ] || fail "the box test's box never reached the compositor"
[ -n "$(field "$box" parent)" ] || fail "the message box has no parent window: $box"
echo "box: $box"
echo "wayland passed"
