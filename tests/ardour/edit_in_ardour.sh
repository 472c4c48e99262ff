#!/usr/bin/env bash
# The VST3 bundle's editor in Ardour's own window: Ardour 7 runs under Xvfb on a JACK server of
# its own (dummy driver) with a session whose MIDI track holds the plug-in and whose saved window
# state has its editor open; a drag on the editor's Cutoff knob must reach Ardour as an edit,
# which Ardour keeps as the parameter's value when it saves the session.
#   edit_in_ardour.sh BUNDLE.vst3
set -uo pipefail

plugin="${1:?usage: edit_in_ardour.sh BUNDLE.vst3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
limited() { timeout -k 10 "$@"; }
explain_status() {
  case "$1" in
    124|137) echo "timed out" ;;
    *) echo "exited with status $1" ;;
  esac
}
for tool in ardour ardour7-lua Xvfb xauth jackd jack_wait xdotool python3 timeout; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "'$tool' is not installed (Debian packages ardour, xvfb, xauth, jackd2, xdotool)"
done

# shellcheck source=install_plugin.sh
source "$here/install_plugin.sh"
# shellcheck source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
identify "$plugin"
# Ardour keeps a VST3 plug-in's values in the session file (a VST one's only in its chunk).
[ "$kind" = VST3 ] || fail "$plugin is no VST3 bundle"

scratch="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    timeout 10 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null
  done
  [ -n "${MARLUNE_KEEP_SCRATCH:-}" ] && echo "scratch folder kept: $scratch" && return
  rm -rf "$scratch"
}
trap cleanup EXIT

# A private Ardour configuration that remembers JACK as its engine, so that the session opens
# without the audio set-up dialog, and is no first start (no welcome wizard).
mkdir -p "$scratch/home" "$scratch/config/ardour7" "$scratch/cache" "$scratch/vst" "$scratch/vst3" \
  "$scratch/lv2" "$scratch/session"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export LXVST_PATH="$scratch/vst" VST3_PATH="$scratch/vst3" LV2_PATH="$scratch/lv2"
unset VST_PATH
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="44100" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML
install "$plugin"

# Waits, 60 s at most, until the command succeeds.
wait_for() {
  local i
  for i in $(seq 120); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

# An X server and a JACK server of this run's own.
xvfb_start "$scratch" 1600x1000x24 || fail "Xvfb did not start"
pids+=("$xvfb_pid")
export JACK_DEFAULT_SERVER="marlune-edit-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 1024 >"$scratch/jackd.log" 2>&1 </dev/null &
pids+=($!)
limited 20 jack_wait -w -t 15 -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 ||
  { cat "$scratch/jackd.log" >&2; fail "the JACK server did not start"; }

# The session, made headless on the same JACK server: a MIDI track with the plug-in.
cat >"$scratch/session.lua" <<'LUA'
local function audio() return ARDOUR.DataType("audio") end
local function midi() return ARDOUR.DataType("midi") end
if not AudioEngine:set_backend("JACK", "", "") then error("no JACK backend") end
if AudioEngine:start(false) ~= 0 then error("cannot connect to the JACK server") end
if not create_session(arg[1], "marlune", 44100) then error("cannot create the session") end
local synth = Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(audio(), 2),
  false, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, arg[3], ARDOUR.PluginType[arg[2]], "")
if plugin:isnil() then error("Ardour does not know " .. arg[3]) end
if synth:add_processor_by_index(plugin, 0, nil, true) ~= 0 then error("cannot add the plug-in") end
if Session:save_state("", false, false, false, false, false) ~= 0 then error("cannot save") end
close_session()
print("DONE")
LUA
session="$scratch/session/marlune/marlune.ardour"
limited 120 ardour7-lua "$scratch/session.lua" "$scratch/session/marlune" "$kind" "$id" \
  >"$scratch/lua.log" 2>&1 </dev/null
grep -q '^DONE' "$scratch/lua.log" || { cat "$scratch/lua.log" >&2; fail "cannot make the session"; }

# The plug-in's window is open in the saved window state, as Ardour saves it for an editor left
# open, so Ardour opens it with the session; and Cutoff (37) holds its default, 1.
python3 - "$session" <<'PY' || fail "cannot open the editor in the session's window state"
import sys
import xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
root = tree.getroot()
route = root.find("Routes/Route[@name='Synth']")
insert = next(p for p in route.findall("Processor") if p.get("type") == "vst3")
extra = root.find("Extra")
if extra is None:
    extra = ET.SubElement(root, "Extra")
ui = extra.find("UI")
if ui is None:
    ui = ET.SubElement(extra, "UI")
ET.SubElement(ui, "Window", {"name": f"P-{route.get('id')}-{insert.get('id')}", "visible": "1",
                             "x-off": "0", "y-off": "0", "x-size": "-1", "y-size": "-1",
                             "custom-ui": "1"})
tree.write(path, encoding="UTF-8", xml_declaration=True)
PY
cutoff() { sed -n 's/.*<Port id="37" value="\([^"]*\)".*/\1/p' "$session"; }
[ "$(cutoff)" = 1 ] || fail "Cutoff is '$(cutoff)' in the new session, expected 1"

# No locked-memory limit, so no warning dialog; should one come all the same, its OK is clicked.
ulimit -l unlimited 2>/dev/null
ardour "$session" >"$scratch/ardour.log" 2>&1 </dev/null &
pids+=($!)
main="" editor=""
find_windows() {
  local id
  for id in $(xdotool search --onlyvisible --class ardour 2>/dev/null); do
    case "$(xdotool getwindowname "$id" 2>/dev/null)" in
      "marlune - Ardour") main=$id ;;
      "Synth: Marlune"*) editor=$id ;;
    esac
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 444x192'; then
      eval "$(xdotool getwindowgeometry --shell "$id")"
      xdotool mousemove $((X + 389)) $((Y + 166)) click 1
    fi
  done
  [ -n "$main" ] && [ -n "$editor" ]
}
wait_for find_windows || { tail -20 "$scratch/ardour.log" >&2; fail "Ardour did not show its window and the plug-in's"; }

# The view's own window shown inside Ardour's: two nameless windows of the editor's size (720 by
# 344), Ardour's socket and the view's inside it, below Ardour's toolbar in the middle of its
# window's width.
view_shown() {
  local id sized=0
  for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 720x344$' && sized=$((sized + 1))
  done
  [ "$sized" -ge 2 ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  [ "$WIDTH" -ge 720 ] && [ "$HEIGHT" -gt 344 ]
}
wait_for view_shown || fail "the editor's view does not show inside Ardour's window"
x=$((X + (WIDTH - 720) / 2)) y=$((Y + HEIGHT - 344))
echo "the editor's view at $x,$y in Ardour's window $(xdotool getwindowname "$editor")"

# The Cutoff knob's centre; 50 pixels down of the 200 for its whole range makes it 0.75.
xdotool mousemove $((x + 288)) $((y + 96)) mousedown 1 mousemove $((x + 288)) $((y + 121)) \
  mousemove $((x + 288)) $((y + 146)) mouseup 1 || fail "xdotool cannot drag"

# Ardour saves on Ctrl+S; the edit may reach it after a save, so it saves until it has.
saved() {
  xdotool key --window "$main" ctrl+s 2>/dev/null
  sleep 0.5
  [ "$(cutoff)" != 1 ]
}
wait_for saved || fail "the drag never reached Ardour: Cutoff is still $(cutoff) in the saved session"
value="$(cutoff)"
echo "Cutoff in the saved session: $value"
awk -v v="$value" 'BEGIN { exit !(v > 0.75 - 1e-6 && v < 0.75 + 1e-6) }' ||
  fail "the drag gave Cutoff $value, expected 0.75"
echo "PASS: a drag in the editor inside Ardour's window reached Ardour as an edit"
