# Sourced by the end-to-end scripts: the program's start and stop on a
# display of its own, waiting, failing, and finding windows by title.
# The sourcing script sets `program` to the started program's pid and may
# set `shots` (screenshots on failure go there) and `work` (a scratch
# folder removed at exit).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../cmake/xvfb.sh"

TITLE='Hybrid Quick/Insertion Sort'
program=''
work=''

# Ends the program's whole process group if it still runs, then the display.
e2e_cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill -- "-$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  qisort_xvfb_stop
  if [ -n "$work" ]; then rm -rf "$work"; fi
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${shots:-}" ] && [ -n "${DISPLAY:-}" ] && mkdir -p "$shots" &&
     import -window root "$shots/failed.png" 2>/dev/null; then
    echo "screen at failure: $shots/failed.png" >&2
  fi
  exit 1
}

# Waits up to $WAIT_S seconds (default 30; a loaded machine may need them)
# for "$@" to succeed while the program runs.
wait_for() {
  local tries=0 limit=$((${WAIT_S:-30} * 10))
  until "$@" >/dev/null 2>&1; do
    kill -0 "$program" 2>/dev/null || fail "the program ended early"
    [ $((tries += 1)) -le "$limit" ] || return 1
    sleep 0.1
  done
}

not() { ! "$@"; }
window_named() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
has_window_named() { [ -n "$(window_named "$1")" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
