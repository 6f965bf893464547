#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb) with a window manager, so
# that windows get real frames: run_in_x.sh <command> [arguments]
set -euo pipefail
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (scripts/install-deps installs it)"; exit 1; }
done
display=""
for n in $(seq 20 60); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "FAIL: no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
trap 'kill "${wm_pid:-}" "$x_pid" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
export QT_QPA_PLATFORM=xcb
"$@"
