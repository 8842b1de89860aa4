#!/bin/sh
# Runs a command with a notification area on the display in DISPLAY: a tray (trayer) is started
# first, when it is installed, and ended afterwards. For tests of programs that hide their window to
# the tray and bring it back; without trayer the command runs without a tray.
#   tools/run-on-display.sh tools/run-with-tray.sh build/tests/viewer_tests --gtest_filter=ViewerProgram.*
set -eu

tray=""
cleanup() {
  if [ -n "$tray" ]; then
    kill "$tray" 2>/dev/null || true
    wait "$tray" 2>/dev/null || true
  fi
}
trap cleanup EXIT INT TERM

if command -v trayer >/dev/null 2>&1; then
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
  tray=$!
  # The tray owns the screen's tray selection once its window is mapped.
  for _ in $(seq 50); do
    xprop -root -notype _NET_SUPPORTED >/dev/null 2>&1 || true
    if command -v xdotool >/dev/null 2>&1 && xdotool search --class trayer >/dev/null 2>&1; then
      break
    fi
    sleep 0.1
  done
fi
status=0
"$@" || status=$?
exit "$status"
