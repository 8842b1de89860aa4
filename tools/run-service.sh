#!/bin/sh
# Runs KorvantaClientService on this machine against the stand-in practice server: the server on a
# free loopback port with its sample practices and documents, the service's data tree prepared by
# KorvantaDemoSetup (network interface on that server, the first sample practice as tenant), the
# service in the foreground. With a display (DISPLAY or WAYLAND_DISPLAY) the service viewer runs beside
# the service, from the same folder, and finds it on 127.0.0.1:8093. Ctrl+C (or SIGTERM) ends them all.
#
#   tools/run-service.sh
#
# BUILD_DIR (default: build) names the build; KORVANTA_SERVICE_DIR (default: $BUILD_DIR/service-run)
# the service's program folder, which a copy of the program makes its data tree as well.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
BIN=$BUILD_DIR/bin
RUN_DIR=${KORVANTA_SERVICE_DIR:-$BUILD_DIR/service-run}

for program in KorvantaClientService KorvantaPracticeServer KorvantaDemoSetup; do
  if [ ! -x "$BIN/$program" ]; then
    echo "$BIN/$program fehlt: erst bauen (./build.sh build)." >&2
    exit 1
  fi
done

# A portable program keeps its data below its own folder: the service runs from a folder of its
# own, so its data stay apart from the build's programs.
mkdir -p "$RUN_DIR/System/Languages"
ln -f "$BIN/KorvantaClientService" "$RUN_DIR/KorvantaClientService" 2>/dev/null ||
  cp -f "$BIN/KorvantaClientService" "$RUN_DIR/KorvantaClientService"
cp -R "$BIN/System/Languages/." "$RUN_DIR/System/Languages/"
cp -f "$BIN/System/Commands.txt" "$RUN_DIR/System/Commands.txt"

WITH_VIEWER=
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  WITH_VIEWER=1
  if [ ! -x "$BIN/KorvantaClientServiceViewer" ]; then
    echo "$BIN/KorvantaClientServiceViewer fehlt: erst bauen (./build.sh build)." >&2
    exit 1
  fi
  # The viewer lies beside the service, as installed: it reads the service's key from the folder.
  ln -f "$BIN/KorvantaClientServiceViewer" "$RUN_DIR/KorvantaClientServiceViewer" 2>/dev/null ||
    cp -f "$BIN/KorvantaClientServiceViewer" "$RUN_DIR/KorvantaClientServiceViewer"
  [ -e "$RUN_DIR/Images" ] || ln -s "$BIN/Images" "$RUN_DIR/Images"
fi

SERVER_LOG=$RUN_DIR/practiceserver.log
SERVER_PID=
SERVICE_PID=
VIEWER_PID=
# Names the id variable of a program while it starts: a signal between its start and the line
# that notes its id leaves that id in $! alone.
STARTING=
finish() {
  # A second TERM (timeout signals the script, then its whole group; Ctrl+C the group) must neither
  # end the script nor cut its waits short before every program is gone.
  trap '' INT TERM
  trap - EXIT
  [ -z "$STARTING" ] || eval "$STARTING=\$!"
  for pid in $VIEWER_PID $SERVICE_PID $SERVER_PID; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in $VIEWER_PID $SERVICE_PID $SERVER_PID; do
    wait "$pid" 2>/dev/null || true
  done
}
trap finish EXIT
trap "trap '' INT TERM; exit 130" INT
trap "trap '' INT TERM; exit 143" TERM

# Made here: the server's job opens it only once it runs, and the wait below reads it at once.
: >"$SERVER_LOG"
STARTING=SERVER_PID
"$BIN/KorvantaPracticeServer" --port 0 --data "$ROOT/tools/practiceserver/data" \
  --transcript "$RUN_DIR/practiceserver-transcript.log" </dev/null 2>"$SERVER_LOG" &
SERVER_PID=$!
STARTING=
PORT=
tries=0
while [ -z "$PORT" ]; do
  PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$SERVER_LOG")
  if [ -z "$PORT" ]; then
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$SERVER_PID" 2>/dev/null; then
      echo "Der Praxisserver startet nicht:" >&2
      cat "$SERVER_LOG" >&2
      exit 1
    fi
    sleep 0.1
  fi
done
echo "Praxisserver (Stellvertreter): 127.0.0.1:$PORT"

"$BIN/KorvantaDemoSetup" "$RUN_DIR" --server "127.0.0.1:$PORT"
echo "Datenordner des Dienstes: $RUN_DIR"
echo "Dienst läuft; Ende mit Strg+C."

# The service keeps this script's standard input (a background job would get /dev/null).
exec 3<&0
STARTING=SERVICE_PID
"$RUN_DIR/KorvantaClientService" <&3 &
SERVICE_PID=$!
STARTING=
if [ -n "$WITH_VIEWER" ]; then
  STARTING=VIEWER_PID
  "$RUN_DIR/KorvantaClientServiceViewer" </dev/null >"$RUN_DIR/viewer.log" 2>&1 &
  VIEWER_PID=$!
  STARTING=
  echo "Dienst-Viewer läuft (PID $VIEWER_PID)."
fi
status=0
wait "$SERVICE_PID" || status=$?
SERVICE_PID=
exit "$status"
