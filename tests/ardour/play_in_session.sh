#!/usr/bin/env bash
# Has headless Ardour 7 play the plug-in in a session: a voice on an audio track feeds the two
# audio inputs of a MIDI track whose plug-in plays a chord progression; the master bus is exported
# and measured. Two more exports, one without the chords and one without the voice, show that the
# sound is the plug-in's, shaped by the routed voice. PLUGIN is the Linux VST module or the LV2
# bundle (a folder ending in .lv2), which Ardour then loads by its URI. --recipe builds the MIDI
# track as one of the README's recipes does (play_in_session.lua lists them).
set -uo pipefail

usage="usage: play_in_session.sh [--recipe direct|above-fader|instrument] PLUGIN.so|BUNDLE.lv2 VOICE.wav CHORDS.mid"
recipe=direct
if [ "${1:-}" = --recipe ]; then
  recipe="${2:?$usage}"
  shift 2
fi
plugin="${1:?$usage}"
voice_source="${2:?$usage}"
chords_source="${3:?$usage}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
started=$SECONDS

fail() { echo "FAIL: $*" >&2; exit 1; }

kind=LXVST
plugin_id=Marlune
if [[ "$plugin" == *.lv2 ]]; then
  kind=LV2
  plugin_id=urn:marlune:instrument
  [ -f "$plugin/manifest.ttl" ] || fail "no LV2 bundle at $plugin"
else
  [ -f "$plugin" ] || fail "no plug-in at $plugin"
fi
[ -f "$voice_source" ] || fail "no voice recording at $voice_source"
[ -f "$chords_source" ] || fail "no MIDI file at $chords_source"
for tool in sox soxi python3 timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed (Debian packages sox, python3, coreutils)"
done

lua="$(command -v ardour7-lua || true)"
[ -n "$lua" ] || fail "Ardour's headless Lua interpreter (ardour7-lua) was not found (install the Debian package 'ardour')"

scratch="$(mktemp -d)"
if [ -n "${MARLUNE_KEEP_SCRATCH:-}" ]; then
  echo "scratch folder kept: $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi

# A private Ardour configuration: nothing of the user's (or another test's) leaks in.
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache" "$scratch/vst" "$scratch/lv2"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export LXVST_PATH="$scratch/vst"
unset VST_PATH
if [ "$kind" = LV2 ]; then
  # The bundle by a link, beside the LV2 vocabularies the system installs; no scan needed.
  export LV2_PATH="$scratch/lv2:/usr/lib/lv2"
  ln -s "$(cd "$plugin" && pwd)" "$scratch/lv2/$(basename "$plugin")" ||
    fail "cannot link the bundle into $scratch/lv2"
fi

# Ardour commands hung in some runs: each one gets a hard limit so CI can never hang here.
limited() { timeout -k 10 "$@"; }
explain_status() {
  case "$1" in
    124|137) echo "timed out" ;;
    *) echo "exited with status $1" ;;
  esac
}

shopt -s nullglob
if [ "$kind" = LXVST ]; then
  # shellcheck source=find_scanner.sh
  source "$(dirname "$0")/find_scanner.sh"
  link="$scratch/vst/$(basename "$plugin")"
  ln -s "$(cd "$(dirname "$plugin")" && pwd)/$(basename "$plugin")" "$link" || fail "cannot link the plug-in into $LXVST_PATH"

  echo "== scanning $(basename "$plugin") with $(basename "$scanner")"
  LD_LIBRARY_PATH="$(dirname "$scanner")" limited 60 "$scanner" -f "$link" >"$scratch/scan.log" 2>&1 </dev/null
  status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/scan.log"; fail "the scanner $(explain_status "$status")"; }
  caches=("$scratch"/cache/ardour*/vst/*.v2i)
  [ ${#caches[@]} -eq 1 ] || { cat "$scratch/scan.log"; fail "the scanner wrote ${#caches[@]} cache files, expected one"; }
  # Ardour ignores a cache that is not strictly newer than the plug-in (and its link).
  newest=$(stat -L -c %Y "$plugin")
  link_time=$(stat -c %Y "$link")
  [ "$link_time" -gt "$newest" ] && newest=$link_time
  touch -d "@$((newest + 1))" "${caches[0]}" || fail "cannot touch the scan cache"
fi

# A plain 32-bit float WAV, no dither, no normalisation, at the session rate: Ardour's own
# "BWAV 32float" export format, made plain WAV under a new id, and a preset that uses it.
preset_id="3f9a1c7e-52b4-4d8e-9a61-7c0e5b2d4f18"
format_id="b6e04d21-9c3f-4a7b-8e15-2d6f0a9c3e57"
shipped_formats=(/usr/share/ardour*/export/"BWAV 32float Export.format")
[ ${#shipped_formats[@]} -ge 1 ] ||
  fail "Ardour's export format 'BWAV 32float Export' was not found (Debian package 'ardour-data')"
mkdir -p "$XDG_CONFIG_HOME/ardour7/export"
format="$XDG_CONFIG_HOME/ardour7/export/test-float-wav.format"
sed -e '0,/ id="[0-9a-f-]\{36\}"/s// id="'"$format_id"'"/' \
    -e 's/name="BWAV 32float Export"/name="Test float WAV"/' \
    -e 's/name="BWF"/name="WAV"/' \
    -e 's/name="broadcast-info" value="true"/name="broadcast-info" value="false"/' \
    "${shipped_formats[0]}" >"$format" || fail "cannot write the export format"
for wanted in "id=\"$format_id\"" 'value="SF_Float"' 'value="D_None"' '<Normalize enabled="false"' \
    '<SampleRate rate="1"/>'; do
  grep -qF "$wanted" "$format" || fail "the export format derived from ${shipped_formats[0]} lacks $wanted"
done
cat >"$XDG_CONFIG_HOME/ardour7/export/test-float-wav.preset" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$preset_id" name="Test float WAV">
  <ExportFormat id="$format_id"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="1"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
EOF

# Runs one mode of the Lua script; fails with its log unless it ends with "DONE <mode>".
run_lua() {
  local log="$1" mode="$2"
  shift 2
  limited 120 "$lua" "$here/play_in_session.lua" "$mode" "$@" >"$log" 2>&1 </dev/null
  local status=$?
  # Ardour 7.3 itself has aborted now and then while an export tears down ("double free or
  # corruption" after "Butler drops pool trash"): an export reads the saved session only, so it
  # is run once more, and a second crash fails.
  if [ "$mode" = export ] && { [ "$status" -eq 134 ] || [ "$status" -eq 139 ]; }; then
    echo "   ardour7-lua (export) $(explain_status "$status"): once more" >&2
    limited 120 "$lua" "$here/play_in_session.lua" "$mode" "$@" >"$log" 2>&1 </dev/null
    status=$?
  fi
  if [ "$status" -ne 0 ] || ! grep -q "^DONE $mode\$" "$log"; then
    echo "--- $(basename "$lua") $mode log ---" >&2
    cat "$log" >&2
    [ "$status" -ne 0 ] && fail "ardour7-lua ($mode) $(explain_status "$status")"
    fail "ardour7-lua ($mode) stopped before the end of the script"
  fi
  grep -v '^DONE ' "$log" | grep -E '^(recipe|routing|plug-in|regions|exporting)' | sed 's/^/   /'
}

voice="$scratch/voice.wav"
limited 60 sox "$voice_source" -r 44100 -c 1 -e floating-point -b 32 "$voice" ||
  fail "sox cannot convert $voice_source to 44.1 kHz mono"

name="marlune"
echo "== creating the session ($recipe)"
mkdir -p "$scratch/pristine"
run_lua "$scratch/create.log" create "$scratch/pristine/$name" "$name" "$kind" "$plugin_id" "$recipe"

seconds=4.5  # the chord progression (8 beats at the session's 120 BPM) and its release
frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 44100 }')

# Exports one copy of the session with the given regions; prints the master bus RMS.
declare -A rms
render() {
  local variant="$1"
  shift
  echo "== exporting: $variant"
  local session="$scratch/$variant/$name"
  mkdir -p "$scratch/$variant/out"
  cp -a "$scratch/pristine/$name" "$session" || fail "cannot copy the session"
  python3 "$here/place_regions.py" "$session" "$name" --seconds "$seconds" "$@" >"$scratch/$variant/place.log" 2>&1 ||
    { cat "$scratch/$variant/place.log" >&2; fail "cannot place the regions in the session XML ($variant)"; }
  sed 's/^/   /' "$scratch/$variant/place.log"
  run_lua "$scratch/$variant/export.log" export "$session" "$name" "$scratch/$variant/out" "$preset_id"
  local files=("$scratch/$variant/out"/*.wav)
  [ ${#files[@]} -eq 1 ] || fail "the $variant export wrote ${#files[@]} WAV files, expected one"
  local wav="${files[0]}"
  [ "$(soxi -c "$wav" 2>/dev/null)" = 2 ] || fail "the $variant export is not stereo"
  [ "$(soxi -r "$wav" 2>/dev/null)" = 44100 ] || fail "the $variant export is not at 44100 Hz"
  [ "$(soxi -e "$wav" 2>/dev/null)" = "Floating Point PCM" ] || fail "the $variant export is not float"
  [ "$(soxi -s "$wav" 2>/dev/null)" = "$frames" ] ||
    fail "the $variant export has $(soxi -s "$wav" 2>/dev/null) frames, expected $frames"
  local value
  value="$(sox "$wav" -n stat 2>&1 | awk '/^RMS +amplitude:/ { print $3 }')"
  [ -n "$value" ] || fail "sox cannot measure the $variant export"
  rms[$variant]="$value"
  echo "   $(basename "$wav"): RMS $value ($(awk -v r="$value" 'BEGIN { if (r > 0) printf "%.1f dBFS", 20 * log(r) / log(10); else print "digital silence" }'))"
}

render playing --voice "$voice" --chords "$chords_source"
render without-chords --voice "$voice"
render without-voice --chords "$chords_source"

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
problems=0
check() {
  if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1" >&2; problems=$((problems + 1)); fi
}
# The controls must be at least 20 dB below the playing run (today the one without chords is
# digital silence): the sound needs the plug-in's notes and the voice routed into it.
tenth="$(awk -v r="${rms[playing]}" 'BEGIN { print r / 10 }')"
check "chords + voice sound: RMS ${rms[playing]} is above 0.01 (-40 dBFS)" above "${rms[playing]}" 0.01
check "voice without chords: RMS ${rms[without-chords]} is 20 dB or more below that" \
  above "$tenth" "${rms[without-chords]}"
check "chords without voice: RMS ${rms[without-voice]} is 20 dB or more below that" \
  above "$tenth" "${rms[without-voice]}"

echo "took $((SECONDS - started)) s"
[ "$problems" -eq 0 ] || exit 1
echo "PASS: the plug-in plays in an Ardour session"
