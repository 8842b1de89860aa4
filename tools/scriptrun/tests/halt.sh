#!/bin/sh
# halt ends the process at once with exit code 0: the file the next statement would write never
# appears, while a file written before it stays.
set -u
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/Halt.txt" <<PROGRAM
savetexttofile('$dir/before.txt', 'vorher')
halt
savetexttofile('$dir/after.txt', 'nachher')
PROGRAM
"$run" "$dir/Halt.txt"
code=$?
[ "$code" -eq 0 ] || { echo "exit code $code, expected 0"; exit 1; }
[ -e "$dir/before.txt" ] || { echo "the statement before halt did not run"; exit 1; }
[ ! -e "$dir/after.txt" ] || { echo "the statement after halt ran"; exit 1; }
