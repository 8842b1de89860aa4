#!/bin/sh
# Ranks what a build spent its time on, from Ninja's log of the last build in a build folder.
#   tools/build-cost.sh [build folder] [rows]
# Prints the costliest outputs, then the seconds per target (summed compile and link times; with
# several jobs in parallel the sum exceeds the wall time).
set -eu
BUILD_DIR=${1:-build}
ROWS=${2:-25}
LOG="$BUILD_DIR/.ninja_log"
[ -f "$LOG" ] || { echo "no $LOG: build first" >&2; exit 2; }

# The log appends every build; an output rebuilt later replaces its earlier line.
awk -F '\t' 'NR > 1 && $1 !~ /^#/ { ms[$4] = $2 - $1 } END { for (o in ms) printf "%d\t%s\n", ms[o], o }' "$LOG" \
  | sort -rn > "$BUILD_DIR/.build-cost.tsv"

echo "Costliest outputs (seconds):"
head -n "$ROWS" "$BUILD_DIR/.build-cost.tsv" | awk -F '\t' '{ printf "%8.1f  %s\n", $1 / 1000, $2 }'

echo
echo "Per target (seconds, files):"
awk -F '\t' '{
    target = $2
    if (match(target, /CMakeFiles\/[^\/]+\.dir/)) target = substr(target, RSTART + 11, RLENGTH - 15)
    sum[target] += $1; count[target]++
  } END { for (t in sum) printf "%8.1f %5d  %s\n", sum[t] / 1000, count[t], t }' "$BUILD_DIR/.build-cost.tsv" \
  | sort -rn | head -n "$ROWS"
