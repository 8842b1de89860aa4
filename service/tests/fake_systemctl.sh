#!/bin/sh
# A systemctl for tests. Records every argument vector in $FAKE_SYSTEMCTL_DIR/calls (one argument a
# line, "<end>" after each call) and answers from the table $FAKE_SYSTEMCTL_DIR/units, one unit a line,
# tab-separated: unit, ActiveState, description, state after start (active), state after stop
# (inactive). daemon-reload adds the units of the user unit folder that the table lacks and drops
# those whose file went.
dir="$FAKE_SYSTEMCTL_DIR"
{ for a in "$@"; do printf '%s\n' "$a"; done; echo "<end>"; } >>"$dir/calls"
table="$dir/units"
[ -f "$table" ] || : >"$table"
tab=$(printf '\t')
[ "$1" = --user ] && shift
command="$1"
shift
[ "$1" = --no-block ] && shift
props=
case "$1" in --property=*) props="${1#--property=}"; shift ;; esac
[ "$1" = --all ] && shift
[ "$1" = --plain ] && shift
[ "$1" = -- ] && shift
[ "$1" = --type=service ] && shift
[ "$1" = --no-legend ] && shift
[ "$1" = -- ] && shift

# Field $2 of the row of unit $1, read without starting a process: the waits ask many times.
column() {
    while IFS="$tab" read -r unit state description on_start on_stop origin; do
        [ "$unit" = "$1" ] || continue
        case "$2" in
        1) echo "$unit" ;; 2) echo "$state" ;; 3) echo "$description" ;; 4) echo "$on_start" ;;
        5) echo "$on_stop" ;; *) echo "$origin" ;;
        esac
        return
    done <"$table"
}
known() { [ -n "$(column "$1" 1)" ]; }
set_state() {
    awk -F '\t' -v OFS='\t' -v u="$1" -v s="$2" '$1 == u { $2 = s } { print }' "$table" >"$table.new"
    mv "$table.new" "$table"
}

case "$command" in
show)
    [ "$props" = Version ] && { echo Version=252; exit 0; }
    first=1
    for unit in "$@"; do
        [ $first = 1 ] || echo
        first=0
        if [ "$props" = Id,Description ]; then
            echo "Id=$unit"
            echo "Description=$(column "$unit" 3)"
        elif known "$unit"; then
            echo LoadState=loaded
            echo "ActiveState=$(column "$unit" 2)"
        else
            echo LoadState=not-found
            echo ActiveState=inactive
        fi
    done
    ;;
is-active)
    state=$(column "$1" 2)
    echo "${state:-inactive}"
    [ "$state" = active ]
    ;;
start | stop)
    known "$1" || { echo "Failed to $command $1: Unit $1 not found." >&2; exit 5; }
    if [ "$command" = start ]; then to=$(column "$1" 4); to=${to:-active}; else to=$(column "$1" 5); to=${to:-inactive}; fi
    set_state "$1" "$to"
    ;;
restart)
    known "$1" || { echo "Failed to restart $1: Unit $1 not found." >&2; exit 5; }
    set_state "$1" active
    ;;
reset-failed)
    [ "$(column "$1" 2)" = failed ] && set_state "$1" inactive
    exit 0
    ;;
list-unit-files)
    awk -F '\t' '{ print $1 " enabled enabled" }' "$table"
    ;;
list-units)
    awk -F '\t' '$2 != "inactive" { print $1 " loaded " $2 " " $2 " " $3 }' "$table"
    ;;
daemon-reload)
    folder="$XDG_CONFIG_HOME/systemd/user"
    awk -F '\t' -v f="$folder" '$6 != "file" || system("test -f \"" f "/" $1 "\"") == 0' "$table" >"$table.new"
    mv "$table.new" "$table"
    for file in "$folder"/*.service; do
        [ -f "$file" ] || continue
        unit=$(basename "$file")
        known "$unit" && continue
        description=$(sed -n 's/^Description=//p' "$file")
        printf '%s\tinactive\t%s\t\t\tfile\n' "$unit" "$description" >>"$table"
    done
    ;;
enable | disable)
    known "$1" || { echo "Failed to $command unit: Unit file $1 does not exist." >&2; exit 1; }
    ;;
*)
    echo "Unknown command verb $command." >&2
    exit 1
    ;;
esac
