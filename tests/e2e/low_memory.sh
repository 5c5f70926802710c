#!/usr/bin/env bash
# The program under address-space limits (ulimit -v) too small for Qt's
# threads at their usual stacks, on an X display and in a Wayland session
# of its own: within a minute it either shows its dialog, saying nothing,
# and then answers a close with exit code 0, or exits with -1 (255) after
# one line; never does it hang, as it used to, in the session-bus
# connection or a painting thread's wait. With room enough it must start.
# On X it runs without XDG_RUNTIME_DIR, as under su or in CI, where Qt
# would warn.
#
#   tests/e2e/low_memory.sh CLOSE_MODULE PROGRAM [ARGS...]
#
# CLOSE_MODULE: tests/e2e/weston_close.c built, the Wayland session's close.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 CLOSE_MODULE PROGRAM [ARGS...]" >&2; exit 2; }
close_module=$(realpath "$1")
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../cmake/xvfb.sh"
. "$here/../../cmake/weston.sh"

TITLE='Hybrid Quick/Insertion Sort'
work=$(mktemp -d "${TMPDIR:-/tmp}/qisort-low-memory.XXXXXX")
export QISORT_WESTON_PROTO=$work/proto.log QISORT_WESTON_MODULES=$close_module
LIMITS_KB=(100000 250000 400000)
ROOM_ENOUGH_KB=400000
program=''

cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  qisort_xvfb_stop
  qisort_weston_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/stderr" ] && echo "the program said: $(head -c 600 "$work/stderr")" >&2
  exit 1
}

x_window() { xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -n 1; }
wayland_window() { grep -qF "xdg_toplevel@" "$QISORT_WESTON_PROTO" && grep -qF ".set_title(\"$TITLE\")" "$QISORT_WESTON_PROTO"; }

# Runs the program under the limit; sets shown to 1 once its dialog is up,
# or leaves it 0 when the program ended first.
start_limited() {
  local kb=$1 session=$2 tries=0
  shift 2
  local unset=()
  [ "$session" = wayland ] || unset=(-u XDG_RUNTIME_DIR)
  (ulimit -v "$kb" && exec env "${unset[@]}" "$@") >/dev/null 2>"$work/stderr" </dev/null &
  program=$!
  shown=0
  while kill -0 "$program" 2>/dev/null; do
    if [ "$session" = x11 ] && [ -n "$(x_window)" ]; then shown=1; return; fi
    if [ "$session" = wayland ] && wayland_window; then shown=1; return; fi
    [ $((tries += 1)) -le 600 ] || fail "under $kb KB on $session neither a dialog nor an exit within a minute"
    sleep 0.1
  done
}

# Waits up to 30 s for the program's end and leaves its exit code in status.
ended() {
  local tries=0
  while kill -0 "$program" 2>/dev/null; do
    [ $((tries += 1)) -le 300 ] || return 1
    sleep 0.1
  done
  status=0
  wait "$program" || status=$?
  program=''
}

for session in x11 wayland; do
  for kb in "${LIMITS_KB[@]}"; do
    if [ "$session" = x11 ]; then
      qisort_xvfb_start
    else
      qisort_weston_start
    fi
    start_limited "$kb" "$session" "$@"
    if [ "$shown" = 1 ]; then
      # It must still answer: the close reaches it through its own loop.
      if [ "$session" = x11 ]; then
        xdotool windowactivate --sync "$(x_window)" key Escape
      else
        sleep 0.5
        kill -USR2 "$QISORT_WESTON_PID"
      fi
      ended || fail "under $kb KB on $session the dialog showed but did not answer a close"
      [ "$status" = 0 ] || fail "under $kb KB on $session the dialog, closed, ended with $status"
      [ ! -s "$work/stderr" ] || fail "under $kb KB on $session the program wrote to stderr"
      echo "under $kb KB on $session: the dialog showed and closed with exit code 0"
    else
      [ "$kb" -lt "$ROOM_ENOUGH_KB" ] || fail "under $kb KB on $session the program did not start"
      ended || fail "under $kb KB on $session the program neither showed its dialog nor ended"
      [ "$status" = 255 ] || fail "under $kb KB on $session the program ended with $status, not 255 (-1)"
      [ "$(wc -l <"$work/stderr")" -le 1 ] || fail "under $kb KB on $session the program said more than one line"
      echo "under $kb KB on $session: exit code 255 after \"$(cat "$work/stderr")\""
    fi
    qisort_xvfb_stop
    qisort_weston_stop
  done
done
echo "low memory passed"
