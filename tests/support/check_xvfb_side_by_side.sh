#!/usr/bin/env bash
# Many X servers started at once, as CTest starts the X tests side by side: the client of every
# one must get into its own server, never another's nor none. Each runner's server has a cookie
# of its own, so a client sent to another's server is turned away.
#   check_xvfb_side_by_side.sh RUNNER [ARG]...   (RUNNER runs a command with an X server)
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: check_xvfb_side_by_side.sh RUNNER [ARG]..." >&2; exit 2; }
count=32
results="$(mktemp -d)" || exit 1
trap 'rm -rf "$results"' EXIT

# Tells whether it got in, then keeps its server until every other client has told too (at most
# a minute, should a runner never start its client).
client='
    if xdotool getdisplaygeometry >/dev/null 2>&1; then echo "in at $DISPLAY"
    else echo "turned away at $DISPLAY"; fi >"$0/$1.part" && mv "$0/$1.part" "$0/$1"
    for _ in $(seq 600); do
        [ "$(find "$0" -name "[0-9]*" ! -name "*.part" | wc -l)" -ge "$2" ] && exit 0
        sleep 0.1
    done'
for i in $(seq "$count"); do
    "$@" bash -c "$client" "$results" "$i" "$count" &
done
wait

failed=0
for i in $(seq "$count"); do
    if [ ! -f "$results/$i" ]; then
        echo "runner $i ran no client"
        failed=1
    elif ! grep -q '^in at :' "$results/$i"; then
        echo "runner $i: its client was $(cat "$results/$i")"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "all $count clients got into their own servers"
exit "$failed"
