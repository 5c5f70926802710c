# Sourced: an X display of our own for GUI tests, never the user's desktop.
# qisort_xvfb_start picks a free display number (Xvfb -displayfd), exports
# DISPLAY and starts openbox on it (not with QISORT_XVFB_WM=none);
# qisort_xvfb_stop ends both.
#
# openbox, because Wine waits up to 2 s for a window manager each time it
# hides or destroys a window, and because screenshots then have title bars.

qisort_xvfb_start() {
  local screen=${QISORT_XVFB_SCREEN:-1024x768x24} tries=0
  command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xprop >/dev/null || {
    echo "needs Xvfb, openbox and xprop (scripts/setup.sh installs them)" >&2
    return 1
  }
  QISORT_XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qisort-x.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$QISORT_XVFB_DIR/display" >"$QISORT_XVFB_DIR/xvfb.log" 2>&1 &
  QISORT_XVFB_PID=$!
  until grep -qx '[0-9][0-9]*' "$QISORT_XVFB_DIR/display" 2>/dev/null; do
    if ! kill -0 "$QISORT_XVFB_PID" 2>/dev/null || [ $((tries += 1)) -gt 200 ]; then
      echo "Xvfb did not start:" >&2
      cat "$QISORT_XVFB_DIR/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=:$(cat "$QISORT_XVFB_DIR/display")
  [ "${QISORT_XVFB_WM:-openbox}" != none ] || return 0

  # Its own configuration home, so no user setting or autostart applies.
  XDG_CONFIG_HOME=$QISORT_XVFB_DIR XDG_CACHE_HOME=$QISORT_XVFB_DIR \
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$QISORT_XVFB_DIR/openbox.log" 2>&1 &
  QISORT_WM_PID=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$QISORT_WM_PID" 2>/dev/null || [ $((tries += 1)) -gt 200 ]; then
      echo "openbox did not start:" >&2
      cat "$QISORT_XVFB_DIR/openbox.log" >&2
      return 1
    fi
    sleep 0.05
  done
}

qisort_xvfb_stop() {
  local pid
  for pid in ${QISORT_WM_PID:-} ${QISORT_XVFB_PID:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  QISORT_WM_PID='' QISORT_XVFB_PID=''
  [ -n "${QISORT_XVFB_DIR:-}" ] && rm -rf "$QISORT_XVFB_DIR"
  QISORT_XVFB_DIR=''
}
