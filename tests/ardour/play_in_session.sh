#!/usr/bin/env bash
# Has headless Ardour 7 play the plug-in in a session: a voice on an audio track feeds the two
# audio inputs of a MIDI track whose plug-in plays a chord progression; the master bus is exported
# and measured. Two more exports, one without the chords and one without the voice, show that the
# sound is the plug-in's, shaped by the routed voice. PLUGIN is the Linux VST module, the LV2
# bundle (a folder ending in .lv2), which Ardour then loads by its URI, or the VST3 bundle (a
# folder ending in .vst3), which Ardour's VST3 scanner reads first. Options:
#   --recipe R       builds the MIDI track as one of the README's recipes does (play_in_session.lua
#                    lists them); with "sidechain" the voice reaches only the plug-in's side-chain
#                    pins, and a fourth export with that input disconnected must be 20 dB quieter
#   --same-as OTHER  adds a track "Twin" hosting the build OTHER, with the voice and the chords
#                    too, given by hand the latency that PLUGIN reports, on the master bus's
#                    outputs 3 and 4; each export's two halves must then match within 1e-6
#   --state          adds a Twin of the same build: a program and a parameter saved with the
#                    session must play, once it is loaded again, as the Twin given them by hand
#   --automation     checks that Volume automated to 0 silences the plug-in at its sample
# Comparisons are made between two tracks of one export, never between two exports: the engine's
# chorus and control steps run on from the moment it starts, so two exports of one session differ
# by how long Ardour idled before each.
set -uo pipefail

usage="usage: play_in_session.sh [--recipe direct|above-fader|instrument|sidechain] [--same-as OTHER | --state] [--automation] PLUGIN.so|BUNDLE.lv2|BUNDLE.vst3 VOICE.wav CHORDS.mid"
recipe=direct
twin=""
check_same=""
check_state=""
check_automation=""
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --recipe) recipe="${2:?$usage}"; shift 2 ;;
    --same-as) twin="${2:?$usage}"; check_same=1; shift 2 ;;
    --state) check_state=1; shift ;;
    --automation) check_automation=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
plugin="${1:?$usage}"
voice_source="${2:?$usage}"
chords_source="${3:?$usage}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
started=$SECONDS

fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=install_plugin.sh
source "$here/install_plugin.sh"
[ -n "$check_state" ] && [ -z "$twin" ] && twin="$plugin"
[ -n "$check_state" ] && [ -n "$check_same" ] && fail "$usage"
if [ -n "$twin" ]; then
  identify "$twin"
  twin_kind=$kind twin_id=$id
fi
identify "$plugin"
plugin_id=$id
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
mkdir -p "$scratch/home" "$scratch/config" "$scratch/cache" "$scratch/vst" "$scratch/vst3" "$scratch/lv2"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export LXVST_PATH="$scratch/vst" VST3_PATH="$scratch/vst3" LV2_PATH="$scratch/lv2:/usr/lib/lv2"
unset VST_PATH

# Ardour commands hung in some runs: each one gets a hard limit so CI can never hang here.
limited() { timeout -k 10 "$@"; }
explain_status() {
  case "$1" in
    124|137) echo "timed out" ;;
    *) echo "exited with status $1" ;;
  esac
}

[ -n "$twin" ] && install "$twin"
install "$plugin"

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
  # corruption" after "Butler drops pool trash", freeing its export channels), more often (about
  # one export in twelve) when an LV2 plug-in has more audio inputs than outputs, as ours has with
  # its side-chain: a stand-in whose run only clears its two outputs does the same under our
  # description. It also crashed while a session was being made (its
  # auto-connect thread reading a port's connections while the script changes them): an export
  # reads the saved session only, a new session starts from nothing, so either is run again, up
  # to twice, and a third crash fails.
  local tries=1
  while { [ "$status" -eq 134 ] || [ "$status" -eq 139 ]; } && [ "$tries" -lt 3 ]; do
    echo "   ardour7-lua ($mode) $(explain_status "$status"): once more" >&2
    [ "$mode" = create ] && rm -rf "$1"
    limited 120 "$lua" "$here/play_in_session.lua" "$mode" "$@" >"$log" 2>&1 </dev/null
    status=$?
    tries=$((tries + 1))
  done
  if [ "$status" -ne 0 ] || ! grep -q "^DONE $mode\$" "$log"; then
    echo "--- $(basename "$lua") $mode log ---" >&2
    cat "$log" >&2
    [ "$status" -ne 0 ] && fail "ardour7-lua ($mode) $(explain_status "$status")"
    fail "ardour7-lua ($mode) stopped before the end of the script"
  fi
  grep -v '^DONE ' "$log" | grep -E '^(recipe|routing|side-chain|plug-in|regions|exporting|parameter|program|automation|twin)' |
    sed 's/^/   /'
}

voice="$scratch/voice.wav"
limited 60 sox "$voice_source" -r 44100 -c 1 -e floating-point -b 32 "$voice" ||
  fail "sox cannot convert $voice_source to 44.1 kHz mono"

name="marlune"
echo "== creating the session ($recipe)"
mkdir -p "$scratch/pristine"
run_lua "$scratch/create.log" create "$scratch/pristine/$name" "$name" "$kind" "$plugin_id" "$recipe" \
  ${twin:+"$twin_kind" "$twin_id"}
latency="$(sed -n 's/^plug-in on Synth: .*; track latency \([0-9]*\)$/\1/p' "$scratch/create.log")"
[ -n "$latency" ] || fail "the create log does not tell the track's latency"
channels=2 tracks=(--midi-track Synth) places=()
if [ -n "$twin" ]; then
  channels=4 tracks+=(--midi-track Twin)
  [ -n "$check_same" ] && places=(--plugin-latency "Twin:$latency")
fi

seconds=4.5  # the chord progression (8 beats at the session's 120 BPM) and its release
frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 44100 }')

# Exports a session as VARIANT with the play_in_session.lua steps given; prints the master bus RMS.
declare -A rms wavs
export_session() {
  local variant="$1" session="$2"
  shift 2
  echo "== exporting: $variant"
  mkdir -p "$scratch/$variant/out"
  run_lua "$scratch/$variant/export.log" export "$session" "$name" "$scratch/$variant/out" "$preset_id" "$@"
  local files=("$scratch/$variant/out"/*.wav)
  [ ${#files[@]} -eq 1 ] || fail "the $variant export wrote ${#files[@]} WAV files, expected one"
  local wav="${files[0]}"
  [ "$(soxi -c "$wav" 2>/dev/null)" = "$channels" ] || fail "the $variant export does not have $channels channels"
  [ "$(soxi -r "$wav" 2>/dev/null)" = 44100 ] || fail "the $variant export is not at 44100 Hz"
  [ "$(soxi -e "$wav" 2>/dev/null)" = "Floating Point PCM" ] || fail "the $variant export is not float"
  [ "$(soxi -s "$wav" 2>/dev/null)" = "$frames" ] ||
    fail "the $variant export has $(soxi -s "$wav" 2>/dev/null) frames, expected $frames"
  local value
  value="$(sox "$wav" -n stat 2>&1 | awk '/^RMS +amplitude:/ { print $3 }')"
  [ -n "$value" ] || fail "sox cannot measure the $variant export"
  rms[$variant]="$value"
  wavs[$variant]="$wav"
  echo "   $(basename "$wav"): RMS $value ($(awk -v r="$value" 'BEGIN { if (r > 0) printf "%.1f dBFS", 20 * log(r) / log(10); else print "digital silence" }'))"
}

# Exports a fresh copy of the session as VARIANT with the regions given (place_regions.py's
# options), then "--" and the Lua steps, if any.
render() {
  local variant="$1"
  shift
  local regions=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do regions+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local session="$scratch/$variant/$name"
  mkdir -p "$scratch/$variant"
  cp -a "$scratch/pristine/$name" "$session" || fail "cannot copy the session"
  python3 "$here/place_regions.py" "$session" "$name" --seconds "$seconds" "${tracks[@]}" "${places[@]}" \
    "${regions[@]}" >"$scratch/$variant/place.log" 2>&1 ||
    { cat "$scratch/$variant/place.log" >&2; fail "cannot place the regions in the session XML ($variant)"; }
  sed 's/^/   /' "$scratch/$variant/place.log"
  export_session "$variant" "$session" "$@"
}

render playing --voice "$voice" --chords "$chords_source"
render without-chords --voice "$voice"
render without-voice --chords "$chords_source"
[ "$recipe" = sidechain ] && render sidechain-unlinked --voice "$voice" --chords "$chords_source" -- unlink-sidechain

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
if [ "$recipe" = sidechain ]; then
  # Both of the voice's channels go to the plug-in's two side-chain pins; with them unlinked the
  # plug-in hears nothing, as without the voice.
  pins="$(sed -n 's/^side-chain: .* \([0-9]*\) side-chain ones are fed.*/\1/p' "$scratch/create.log")"
  check "the side-chain input feeds 2 side-chain pins of the plug-in (${pins:-none})" [ "${pins:-0}" -eq 2 ]
  check "side-chain unlinked: RMS ${rms[sidechain-unlinked]} is 20 dB or more below that" \
    above "$tenth" "${rms[sidechain-unlinked]}"
fi

# Each measure_exports.py value of an export, or of two halves of one, as measured[key].
declare -A measured
measure() {
  local key number
  measured=()
  while IFS='=' read -r key number; do measured[$key]="$number"; done < <(python3 "$here/measure_exports.py" "$@")
  [ -n "${measured[difference]:-}" ] || fail "cannot measure $*"
}
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

if [ -n "$check_same" ]; then
  # Ardour compensates PLUGIN's latency; the Twin's, set by hand to the same, is compensated
  # alike, with the same lead-in of blocks before the export (the engine starts its control steps
  # anew in each block it is given, so another cut of blocks would change its sound).
  check "Ardour compensates the vocoder's lag of 512 samples: the track's latency is $latency" \
    [ "$latency" -eq 512 ]
  for variant in playing without-chords without-voice; do
    measure "${wavs[$variant]}" --halves
    check "$variant: $(basename "$plugin") and $(basename "$twin") within 1e-6 (largest difference ${measured[difference]})" \
      at_most "${measured[difference]}" 1e-6
  done
fi

if [ -n "$check_state" ]; then
  # A factory program other than the first, saved with the session; loaded again, a parameter
  # moved away from the program's value and saved once more (apart, as a user makes them: made at
  # once, Ardour hands both to the plug-in in one block), the Twin given the program; loaded a
  # third time, the session must play as the Twin given the same program and parameter by hand.
  program=Crispy cutoff=37 value=0.5
  render state-program --voice "$voice" --chords "$chords_source" -- program="$program" save
  session="$scratch/state-program/$name"
  export_session state-saved "$session" param="$cutoff:$value" on=Twin program="$program" save
  export_session state-loaded "$session" expect="$cutoff:$value" on=Twin program="$program" param="$cutoff:$value"
  measure "${wavs[state-program]}" --halves
  check "program $program changes the sound (largest difference from the Twin's ${measured[difference]})" \
    above "${measured[difference]}" 0.01
  measure "${wavs[state-saved]}" --halves
  check "Cutoff at $value changes it again (largest difference from the Twin's ${measured[difference]})" \
    above "${measured[difference]}" 0.01
  measure "${wavs[state-loaded]}" --halves
  check "loaded again, the session plays as the Twin given the same by hand (largest difference ${measured[difference]})" \
    at_most "${measured[difference]}" 1e-6
fi

if [ -n "$check_automation" ]; then
  # Volume automated from its value to 0 at beat 3, a point one tick before it holding the value:
  # Ardour 7.3 sends both points at their offsets within the block, and the plug-in cuts the block
  # there, so the sound goes on up to the first point and is silent from the second, to the sample.
  render automated --voice "$voice" --chords "$chords_source" -- automate="0:3:0"
  ramp="$(sed -n 's/^automation: .* until sample \([0-9]*\), .* from sample \([0-9]*\)$/\1 \2/p' "$scratch/automated/export.log")"
  read -r held silent <<<"$ramp"
  [ -n "${silent:-}" ] || fail "the export log does not tell where the automation ramps"
  measure "${wavs[automated]}" --from $((held - 64)) --to "$held"
  check "the automated export sounds in the 64 samples before $held (peak ${measured[peak_a]})" \
    above "${measured[peak_a]}" 0.01
  measure "${wavs[automated]}" --from "$silent"
  check "from sample $silent on it is silent (peak ${measured[peak_a]})" at_most "${measured[peak_a]}" 0
fi

echo "took $((SECONDS - started)) s"
[ "$problems" -eq 0 ] || exit 1
echo "PASS: the plug-in plays in an Ardour session"
