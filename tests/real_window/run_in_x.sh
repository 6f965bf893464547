#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb) with a window manager, so
# that windows get real frames: run_in_x.sh <command> [arguments]
set -euo pipefail
. "$(dirname "$0")/private_x.sh"
trap 'kill ${wm_pid:-} ${x_pid:-} 2>/dev/null || true' EXIT
start_private_x 1280x1024x24 || exit 1
export QT_QPA_PLATFORM=xcb
"$@"
