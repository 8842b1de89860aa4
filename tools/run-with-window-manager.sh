#!/bin/sh
# Runs a command with a window manager on the display in DISPLAY: openbox is started first, when it
# is installed, and ended afterwards. For tests of what a window manager does to windows (frames,
# maximising, placing); without openbox the command runs without one, and such tests skip.
#   tools/run-on-display.sh tools/run-with-window-manager.sh build/tests/client_e2e_tests --gtest_filter=ClientWindowsOnDisplay.*
set -eu

manager=""
cleanup() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
  fi
}
trap cleanup EXIT INT TERM

if command -v openbox >/dev/null 2>&1; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # The manager announces itself on the root window once it manages the screen.
  for _ in $(seq 50); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      break
    fi
    sleep 0.1
  done
fi
status=0
"$@" || status=$?
exit "$status"
