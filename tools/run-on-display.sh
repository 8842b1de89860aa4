#!/bin/sh
# Runs a command on Qt's normal X11 platform (xcb), as a user's screen would show it: on the display
# in DISPLAY when there is one, else on an Xvfb of its own for the command's lifetime. Exits 77,
# which CTest counts as skipped, when there is neither a display nor Xvfb.
#   tools/run-on-display.sh build/bin/KorvantaGallery --grab /tmp/gallery-xcb farbauswahl
set -eu

export QT_QPA_PLATFORM=xcb
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: no display and no Xvfb (Debian package xvfb)" >&2
  exit 77
fi

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -displayfd: the server takes a free display itself and writes its number, so runs side by side
# never race for one.
Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp >"$work/display" 2>"$work/log" &
server=$!
for _ in $(seq 150); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb gave no display within 15 s" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
