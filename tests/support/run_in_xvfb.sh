#!/usr/bin/env bash
# Runs a command with an X server of its own (xvfb.sh) and exits with its status; the server ends
# with it. Every test that needs an X display runs under this, as CTest's RUN_IN_XVFB.
#   run_in_xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARG]...
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"

screen=1280x1024x24
if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: run_in_xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARG]..." >&2; exit 2; }

folder="$(mktemp -d "${TMPDIR:-/tmp}/marlune-xvfb.XXXXXX")" || exit 1
trap 'xvfb_stop; rm -rf "$folder"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
xvfb_start "$folder" "$screen" || exit 1
"$@"
exit $?
