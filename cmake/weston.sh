# Sourced: a Wayland session of our own for GUI tests, never the user's.
# qisort_weston_start runs weston's headless backend (CPU rendering, so that
# screenshots show something) in a private XDG_RUNTIME_DIR under a socket
# name of its own, and exports XDG_RUNTIME_DIR, WAYLAND_DISPLAY and
# QT_QPA_PLATFORM=wayland, with DISPLAY unset so nothing falls back to X;
# qisort_weston_stop ends it. The debug extension is on so that
# weston-screenshooter and weston-debug may read the compositor's side.
#
# QISORT_WESTON_PROTO: if set, a file that gets weston's dump of every
# client's requests and events (weston-debug proto), for what only the
# compositor sees, such as a window's app id.
# QISORT_WESTON_MODULES: further weston modules to load (paths, comma
# separated).

qisort_weston_start() {
  local screen=${QISORT_WESTON_SCREEN:-1024x768} tries=0
  command -v weston >/dev/null || {
    echo "needs weston (scripts/setup.sh installs it)" >&2
    return 1
  }
  QISORT_WESTON_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qisort-wl.XXXXXX")
  chmod 700 "$QISORT_WESTON_DIR"
  local socket=${QISORT_WESTON_DIR##*/}
  # A plain desktop without the panel, so that a screenshot's window stands
  # out from it.
  printf '[shell]\nbackground-color=0xff3a6ea5\npanel-position=none\n' >"$QISORT_WESTON_DIR/weston.ini"
  XDG_RUNTIME_DIR=$QISORT_WESTON_DIR weston --backend=headless-backend.so --use-pixman \
    --width="${screen%x*}" --height="${screen#*x}" --socket="$socket" --config="$QISORT_WESTON_DIR/weston.ini" --idle-time=0 \
    --debug ${QISORT_WESTON_MODULES:+--modules="$QISORT_WESTON_MODULES"} \
    --log="$QISORT_WESTON_DIR/weston.log" >"$QISORT_WESTON_DIR/weston.out" 2>&1 &
  QISORT_WESTON_PID=$!
  export XDG_RUNTIME_DIR=$QISORT_WESTON_DIR WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
  unset DISPLAY
  # Ready once the shell has drawn its panel: before that, windows wait.
  until [ -S "$QISORT_WESTON_DIR/$socket" ] && weston-info 2>/dev/null | grep -q weston_desktop_shell &&
        grep -q "launching '.*weston-desktop-shell'" "$QISORT_WESTON_DIR/weston.log"; do
    if ! kill -0 "$QISORT_WESTON_PID" 2>/dev/null || [ $((tries += 1)) -gt 400 ]; then
      echo "weston did not start:" >&2
      cat "$QISORT_WESTON_DIR/weston.out" "$QISORT_WESTON_DIR/weston.log" >&2
      return 1
    fi
    sleep 0.05
  done
  if [ -n "${QISORT_WESTON_PROTO:-}" ]; then
    weston-debug proto >"$QISORT_WESTON_PROTO" 2>&1 &
    QISORT_WESTON_DEBUG_PID=$!
  fi
}

qisort_weston_stop() {
  local pid
  for pid in ${QISORT_WESTON_DEBUG_PID:-} ${QISORT_WESTON_PID:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  QISORT_WESTON_DEBUG_PID='' QISORT_WESTON_PID=''
  [ -n "${QISORT_WESTON_DIR:-}" ] && rm -rf "$QISORT_WESTON_DIR"
  QISORT_WESTON_DIR=''
}
