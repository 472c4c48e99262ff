#!/usr/bin/env bash
# Has Qtractor's plug-in scanner load the built plug-in and checks the line it answers, the
# description Qtractor keeps of a plug-in before it hosts it:
#   TYPE|NAME|AUDIO_IN:AUDIO_OUT|MIDI_IN:MIDI_OUT|CONTROL_IN:CONTROL_OUT|FLAGS|PATH|INDEX|ID
set -uo pipefail

# TYPE is the scanner's name of the plug-in's format: VST (the default) or CLAP.
plugin="${1:?usage: scan_with_qtractor.sh PLUGIN.so|PLUGIN.clap [TYPE]}"
kind="${2:-VST}"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$plugin" ] || fail "no plug-in at $plugin"
scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner="$(dpkg -L qtractor 2>/dev/null | grep -m1 '/qtractor_plugin_scan$' || true)"
fi
[ -n "$scanner" ] && [ -x "$scanner" ] ||
  scanner="$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -1)"
[ -n "$scanner" ] && [ -x "$scanner" ] ||
  fail "Qtractor's qtractor_plugin_scan was not found (install the Debian package 'qtractor')"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A private configuration: the scanner may write Qtractor's settings and the plug-in its own.
mkdir -p "$scratch/home" "$scratch/config"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"

path="$(cd "$(dirname "$plugin")" && pwd)/$(basename "$plugin")"
# The scanner reads one TYPE:PATH request a line and answers each until its input ends.
echo "$kind:$path" | timeout -k 5 60 "$scanner" >"$scratch/scan.out" 2>"$scratch/scan.err"
status=$?
[ "$status" -eq 0 ] || { cat "$scratch/scan.err" >&2; fail "the scanner exited with status $status"; }
lines=$(grep -c '|' "$scratch/scan.out")
[ "$lines" -eq 1 ] || { cat "$scratch/scan.out" "$scratch/scan.err" >&2; fail "the scanner answered $lines plug-in lines, expected one"; }
line="$(grep '|' "$scratch/scan.out")"
echo "scanner: $line"
IFS='|' read -r type name audio midi controls flags binary _ <<<"$line"

problems=0
expect() {
  if [ "$2" = "$3" ]; then echo "ok: $1 is $3"; else echo "FAIL: $1 is '$2', expected '$3'" >&2; problems=$((problems + 1)); fi
}
expect "the type" "$type" "$kind"
expect "the name" "$name" Marlune
expect "audio inputs:outputs" "$audio" 2:2
expect "MIDI inputs:outputs" "$midi" 1:0
expect "parameters (control inputs:outputs)" "$controls" 68:0
expect "the path" "$binary" "$path"
case ",$flags," in
  *,GUI,*) echo "ok: the flags '$flags' offer an editor (GUI)" ;;
  *) echo "FAIL: the flags '$flags' offer no editor (GUI)" >&2; problems=$((problems + 1)) ;;
esac

[ "$problems" -eq 0 ] || exit 1
echo "PASS: Qtractor's scanner reads the plug-in as expected"
