# Sourced by scripts that need a private X display with a window manager:
#   start_private_x 1280x1024x24
# sets DISPLAY, x_pid and wm_pid, or returns 1 and says why. Xvfb picks a
# free display itself (-displayfd) and names it once it accepts clients, so
# runs at once never share a server; the window manager counts as started
# once it has announced itself on the root window. Each is given a minute:
# on a busy machine both have been seen to take more than fifteen seconds.

start_private_x() {
  local screen=$1 fifo_dir n=""
  for tool in Xvfb openbox xdpyinfo xprop; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (scripts/install-deps installs it)"; return 1; }
  done
  fifo_dir=$(mktemp -d)
  mkfifo "$fifo_dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
  x_pid=$!
  read -r -t 30 n <"$fifo_dir/display" || true
  rm -rf "$fifo_dir"
  [ -n "$n" ] || { echo "FAIL: Xvfb named no display"; return 1; }
  export DISPLAY=":$n"
  local _
  for _ in $(seq 1200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  xdpyinfo >/dev/null 2>&1 || { echo "FAIL: X display $DISPLAY does not answer"; return 1; }
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 1200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.05
  done
  echo "FAIL: the window manager did not start on $DISPLAY"
  return 1
}
