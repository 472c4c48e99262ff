#!/usr/bin/env bash
# Takes a picture of the plug-in's editor inside Ardour's own window: Ardour 7 runs under Xvfb on
# a JACK server of its own (dummy driver), with a session whose MIDI track holds Marlune above the
# fader, as the README's recipe places it; the mixer is shown, a double-click on the plug-in opens
# its editor, and the screen is captured into docs/editor-in-ardour.png (or OUT.png).
#   bash scripts/ardour_screenshot.sh [PLUGIN.so [OUT.png]]
# Needs Debian's ardour, jackd2, xvfb, xdotool and imagemagick (scripts/install-deps.sh).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
plugin="${1:-$root/build/Marlune.so}"
out="${2:-$root/docs/editor-in-ardour.png}"

fail() { echo "ardour_screenshot: $*" >&2; exit 1; }
[ -f "$plugin" ] || fail "no plug-in at $plugin (build it first)"
for tool in ardour ardour7-lua Xvfb xauth jackd jack_wait xdotool import timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is not installed (bash scripts/install-deps.sh)"
done
# Debian's ImageMagick; another 'convert' may stand first on the PATH.
convert=/usr/bin/convert
[ -x "$convert" ] || fail "ImageMagick's convert is not installed (Debian package imagemagick)"

scratch="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  sleep 1
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A private Ardour configuration, remembering JACK as its engine so that the session opens
# without the audio set-up dialog.
mkdir -p "$scratch/home" "$scratch/config/ardour7" "$scratch/cache" "$scratch/vst" "$scratch/session"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export LXVST_PATH="$scratch/vst"
unset VST_PATH
touch "$XDG_CONFIG_HOME/ardour7/.a7"  # not a first start: no welcome wizard
cat >"$XDG_CONFIG_HOME/ardour7/config" <<'EOF'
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
EOF

# shellcheck source=../tests/ardour/find_scanner.sh
source "$root/tests/ardour/find_scanner.sh"
# shellcheck source=../tests/support/xvfb.sh
source "$root/tests/support/xvfb.sh"
ln -s "$(cd "$(dirname "$plugin")" && pwd)/$(basename "$plugin")" "$scratch/vst/Marlune.so"
LD_LIBRARY_PATH="$(dirname "$scanner")" timeout -k 5 60 "$scanner" -f "$scratch/vst/Marlune.so" \
  >"$scratch/scan.log" 2>&1 </dev/null || { cat "$scratch/scan.log" >&2; fail "the VST scanner failed"; }
# Ardour reads the scan cache only when it is newer than the plug-in.
shopt -s nullglob
caches=("$XDG_CACHE_HOME"/ardour*/vst/*.v2i)
[ ${#caches[@]} -ge 1 ] || { cat "$scratch/scan.log" >&2; fail "the VST scanner wrote no cache"; }
touch -d "@$(($(stat -L -c %Y "$plugin") + 1))" "${caches[@]}"

# An X server and a JACK server of this run's own.
xvfb_start "$scratch" 1600x1000x24 || fail "Xvfb did not start"
pids+=("$xvfb_pid")
export JACK_DEFAULT_SERVER="marlune-screenshot-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 1024 >"$scratch/jackd.log" 2>&1 </dev/null &
pids+=($!)
timeout -k 5 20 jack_wait -w -t 15 -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1 ||
  { cat "$scratch/jackd.log" >&2; fail "the JACK server did not start"; }

# The session, made headless on the same JACK server: the recipe's MIDI track, Marlune above the
# fader, two audio inputs for the voice.
cat >"$scratch/session.lua" <<'EOF'
local function audio() return ARDOUR.DataType("audio") end
local function midi() return ARDOUR.DataType("midi") end
if not AudioEngine:set_backend("JACK", "", "") then error("no JACK backend") end
if AudioEngine:start(false) ~= 0 then error("cannot connect to the JACK server") end
if not create_session(arg[1], "marlune", 44100) then error("cannot create the session") end
local synth = Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(midi(), 1),
  true, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Marlune", ARDOUR.PluginType.LXVST, "")
if plugin:isnil() then error("Ardour does not know Marlune") end
synth:add_processor_by_index(plugin, 0, nil, true)
for _ = 1, 2 do synth:input():add_port("", nil, audio()) end
Session:save_state("", false, false, false, false, false)
close_session()
print("DONE")
EOF
timeout -k 10 120 ardour7-lua "$scratch/session.lua" "$scratch/session/marlune" >"$scratch/lua.log" 2>&1 </dev/null
grep -q '^DONE' "$scratch/lua.log" || { cat "$scratch/lua.log" >&2; fail "cannot make the session"; }

# Waits for a visible window whose name matches; prints its id.
wait_window() {
  local i id
  for i in $(seq 120); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

ardour "$scratch/session/marlune/marlune.ardour" >"$scratch/ardour.log" 2>&1 </dev/null &
pids+=($!)
# With a locked-memory limit Ardour first warns in a 444 by 192 dialog; its OK button is clicked.
main=""
for _ in $(seq 120); do
  for id in $(xdotool search --onlyvisible --class ardour 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "marlune - Ardour" ]; then main=$id; fi
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 444x192'; then
      eval "$(xdotool getwindowgeometry --shell "$id")"
      xdotool mousemove $((X + 389)) $((Y + 166)) click 1
    fi
  done
  [ -n "$main" ] && break
  sleep 0.5
done
[ -n "$main" ] || { tail -20 "$scratch/ardour.log" >&2; fail "Ardour's window did not appear"; }
sleep 3

# The mixer (Alt+M), then a double-click on the plug-in, the first entry of the Synth strip.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 700)) $((Y + 450)) click 1
xdotool key alt+m
sleep 2
xdotool mousemove $((X + 331)) $((Y + 207)) click --repeat 2 --delay 60 1
editor="$(wait_window 'Synth: Marlune')" || fail "the plug-in's editor did not open"
xdotool windowmove "$editor" $((X + 400)) $((Y + 240))
# The pointer away from the strip, so that no tooltip covers the picture.
xdotool mousemove $((X + 1100)) $((Y + 680))
sleep 3

raw="$scratch/screen.png"
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$raw" || fail "cannot capture the screen"
mkdir -p "$(dirname "$out")"
# Three quarters of the size in 128 colours, undithered, keeps the picture small.
"$convert" "$raw" -resize 1000x +dither -colors 128 -strip PNG8:"$out" || fail "cannot write $out"
echo "wrote $out"
