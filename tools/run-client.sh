#!/bin/sh
# Runs KorvantaClient on this machine against the stand-in practice server: the server on
# 127.0.0.1:8091, the client's built-in link address, with its sample practices and documents; then
# the client on its built-in defaults (this script writes no settings), from the build's program
# folder, whose data tree lies below that folder. When the client ends, or on Ctrl+C or SIGTERM,
# the script stops the server it started, by its process id.
#
#   tools/run-client.sh
#
# BUILD_DIR (default: build) names the build; the server's log and transcript go to
# $BUILD_DIR/client-run. For the script's own tests only: PORT (default 8091) and CLIENT (the
# program run in the client's place).
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
BIN=$BUILD_DIR/bin
PORT=${PORT:-8091}
RUN_DIR=$BUILD_DIR/client-run

if [ -z "${CLIENT:-}" ]; then
  CLIENT=$BIN/KorvantaClient
  # What the client needs beside its program: without the shipped texts (its first start makes
  # its word lists from them) it cannot show one text, without the picture lists its window has no
  # pictures.
  for file in KorvantaClient System/Languages/German/Application.txt System/Languages/German/Library.txt \
              System/Languages/German/InterRun.txt System/Languages/German/Printer.txt \
              Images/MainImageList16x16.Bin Images/ExtendedBar/Button.png; do
    if [ ! -e "$BIN/$file" ]; then
      echo "$BIN/$file fehlt: erst bauen (./build.sh build)." >&2
      exit 1
    fi
  done
fi
if [ ! -x "$BIN/KorvantaPracticeServer" ]; then
  echo "$BIN/KorvantaPracticeServer fehlt: erst bauen (./build.sh build)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Keine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt. Der Client braucht einen" >&2
  echo "Bildschirm (ohne einen: xvfb-run -a tools/run-client.sh)." >&2
  exit 1
fi

mkdir -p "$RUN_DIR"
SERVER_LOG=$RUN_DIR/practiceserver.log
SERVER_PID=
CLIENT_PID=
# Names the id variable of a program while it starts: a signal between its start and the line
# that notes its id leaves that id in $! alone.
STARTING=
finish() {
  # A second TERM (timeout signals the script, then its whole group; Ctrl+C the group) must neither
  # end the script nor cut its waits short before both programs are gone.
  trap '' INT TERM
  trap - EXIT
  [ -z "$STARTING" ] || eval "$STARTING=\$!"
  for pid in $CLIENT_PID $SERVER_PID; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in $CLIENT_PID $SERVER_PID; do
    wait "$pid" 2>/dev/null || true
  done
}
trap finish EXIT
trap "trap '' INT TERM; exit 130" INT
trap "trap '' INT TERM; exit 143" TERM

# Made here: the server's job opens it only once it runs, and the wait below reads it at once.
: >"$SERVER_LOG"
STARTING=SERVER_PID
"$BIN/KorvantaPracticeServer" --port "$PORT" --data "$ROOT/tools/practiceserver/data" \
  --transcript "$RUN_DIR/practiceserver-transcript.log" </dev/null 2>"$SERVER_LOG" &
SERVER_PID=$!
STARTING=
tries=0
until grep -q "^listening on 127\.0\.0\.1:$PORT\$" "$SERVER_LOG"; do
  tries=$((tries + 1))
  if ! kill -0 "$SERVER_PID" 2>/dev/null || [ "$tries" -gt 100 ]; then
    if grep -q "^cannot listen on .*already in use" "$SERVER_LOG"; then
      echo "Port $PORT ist belegt: der Praxisserver kann dort nicht lauschen (läuft schon einer?)." >&2
    else
      echo "Der Praxisserver startet nicht:" >&2
    fi
    cat "$SERVER_LOG" >&2
    exit 1
  fi
  sleep 0.1
done

echo "Praxisserver (Stellvertreter): 127.0.0.1:$PORT, Mitschrift $RUN_DIR/practiceserver-transcript.log"
echo "Datenordner des Clients: $BIN (Fenstereinstellungen und LocalOptions.Bin:" \
  "${XDG_DATA_HOME:-$HOME/.local/share}/Korvanta/Client/Registry)"
echo "Verbinden: Optionen, \" Korvanta Derudi-Server \", \"Verbinden\". Ende: Client schließen oder Strg+C."

# A job of its own, so that the traps run while the script waits for it.
STARTING=CLIENT_PID
"$CLIENT" &
CLIENT_PID=$!
STARTING=
status=0
wait "$CLIENT_PID" || status=$?
CLIENT_PID=
exit "$status"
