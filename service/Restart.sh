#!/bin/sh
# The client service's restart where no systemd runs it: the service starts this script from its
# program folder, without arguments, and waits with its work wound down. The script ends that
# service (this folder's program, run by this user) and starts it again in a session of its own.
set -u

folder=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd -P) || exit 1
program="$folder/KorvantaClientService"
if [ ! -x "$program" ]; then
    echo "Restart.sh: $program fehlt." >&2
    exit 1
fi

# The processes of this user that run the program (an update may have replaced its file meanwhile).
running() {
    for entry in /proc/[0-9]*; do
        [ -O "$entry" ] || continue
        exe=$(readlink "$entry/exe" 2>/dev/null) || continue
        case "$exe" in
        "$program" | "$program (deleted)") echo "${entry#/proc/}" ;;
        esac
    done
}

pids=$(running)
if [ -n "$pids" ]; then
    # shellcheck disable=SC2086 # one argument per process
    kill -TERM $pids 2>/dev/null
fi
# The stop saves the settings first; 30 s at most, as the services manager waits.
tries=0
while [ -n "$(running)" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "Restart.sh: $program endet nicht." >&2
        exit 1
    fi
    sleep 0.1
done
cd "$folder" || exit 1
exec setsid "$program" </dev/null
