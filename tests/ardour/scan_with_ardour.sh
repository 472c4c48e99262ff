#!/usr/bin/env bash
# Has Ardour 7's plug-in scanner load the built plug-in and checks the cache entry it writes:
# what a real DAW learns about the plug-in before it ever hosts it.
set -uo pipefail

plugin="${1:?usage: scan_with_ardour.sh PLUGIN.so}"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$plugin" ] || fail "no plug-in at $plugin"

# shellcheck source=find_scanner.sh
source "$(dirname "$0")/find_scanner.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache"

output="$(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -f "$plugin" 2>&1 </dev/null)"
status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "$scanner exited with status $status"

shopt -s nullglob
caches=("$scratch"/cache/ardour*/vst/*.v2i)
[ ${#caches[@]} -eq 1 ] || fail "expected one .v2i cache file, found ${#caches[@]}"
cache="${caches[0]}"
echo "--- ${cache#"$scratch"/} ---"
cat "$cache"

entry="$(grep -o '<VST2Info [^>]*>' "$cache")"
[ -n "$entry" ] || fail "the cache file has no VST2Info entry"
attribute() { sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p" <<<"$entry"; }

problems=0
expect() {
  local name="$1" wanted="$2" got
  got="$(attribute "$name")"
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $name is '$got', expected '$wanted'" >&2
    problems=$((problems + 1))
  fi
}
expect name Marlune
expect creator Tivrel
expect n_inputs 2
expect n_outputs 2
expect can_process_replace 1
expect has_editor 1
midi_inputs="$(attribute n_midi_inputs)"
if ! [[ "$midi_inputs" =~ ^[0-9]+$ ]] || [ "$midi_inputs" -lt 1 ]; then
  echo "FAIL: n_midi_inputs is '$midi_inputs': Ardour sees no MIDI input" >&2
  problems=$((problems + 1))
fi
binary="$(grep -o 'binary="[^"]*"' "$cache" | head -1)"
if [ "$binary" != "binary=\"$plugin\"" ]; then
  echo "FAIL: the cache describes $binary" >&2
  problems=$((problems + 1))
fi

[ "$problems" -eq 0 ] || exit 1
echo "PASS: Ardour's scanner reads the plug-in as expected"
