#!/usr/bin/env bash
# Has Ardour 7's plug-in scanner load the built plug-in and checks the cache entry it writes:
# what a real DAW learns about the plug-in before it ever hosts it. PLUGIN is the Linux VST module
# or the VST3 bundle (a folder ending in .vst3), which Ardour's VST3 scanner reads.
set -uo pipefail

plugin="${1:?usage: scan_with_ardour.sh PLUGIN.so|BUNDLE.vst3}"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ "$plugin" == *.vst3 ]]; then
  module="$plugin/Contents/x86_64-linux/$(basename "$plugin" .vst3).so"
  [ -f "$module" ] || fail "no VST3 bundle at $plugin"
  scanner_name=ardour-vst3-scanner cache_kind=v3i record=VST3Info
else
  [ -f "$plugin" ] || fail "no plug-in at $plugin"
  scanner_name=ardour-vst-scanner cache_kind=v2i record=VST2Info
fi

# shellcheck source=find_scanner.sh
source "$(dirname "$0")/find_scanner.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache"

output="$(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" \
  LD_LIBRARY_PATH="$(dirname "$scanner")" timeout -k 10 60 "$scanner" -f "$plugin" 2>&1 </dev/null)"
status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "$scanner exited with status $status"

shopt -s nullglob
caches=("$scratch"/cache/ardour*/vst/*."$cache_kind")
[ ${#caches[@]} -eq 1 ] || fail "expected one .$cache_kind cache file, found ${#caches[@]}"
cache="${caches[0]}"
echo "--- ${cache#"$scratch"/} ---"
cat "$cache"

entries="$(grep -c "<$record " "$cache")"
[ "$entries" -eq 1 ] || fail "the cache file has $entries $record entries, expected one"
entry="$(grep -o "<$record [^>]*>" "$cache")"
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
expect n_inputs 2
expect n_outputs 2
if [ "$record" = VST3Info ]; then
  # The modulator is a main input: as a side-chain Ardour would not feed it like the VST's inputs.
  # The stereo "Sidechain" bus beside it is Ardour's two auxiliary inputs (Ardour counts an
  # auxiliary bus only in second place, where it is).
  expect vendor Tivrel
  expect category "Instrument|Synth"
  expect n_aux_inputs 2
  expect n_aux_outputs 0
  expect n_midi_inputs 1
  expect n_midi_outputs 0
  where="$(grep -o ' module="[^"]*"' "$cache" | head -1)"
  [ "$where" = " module=\"$module\"" ] || { echo "FAIL: the cache describes$where" >&2; problems=$((problems + 1)); }
else
  expect creator Tivrel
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
fi
if [ -e "$scratch/cache/ardour7/vst3_x64_blacklist.txt" ] && grep -q . "$scratch/cache/ardour7/vst3_x64_blacklist.txt"; then
  echo "FAIL: Ardour blacklisted the plug-in" >&2
  problems=$((problems + 1))
fi

[ "$problems" -eq 0 ] || exit 1
echo "PASS: Ardour's scanner reads the plug-in as expected"
