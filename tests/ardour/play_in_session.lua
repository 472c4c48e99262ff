-- Run by ardour7-lua for play_in_session.sh, on the "None (Dummy)" backend.
--   create DIR NAME [KIND ID [RECIPE]]
--     a 44.1 kHz session: an audio track "Voice" whose outputs feed the two audio inputs added to
--     a MIDI track "Synth" that hosts the plug-in; only the plug-in's output reaches the master bus.
--     KIND is LXVST (the default, ID the plug-in's name "Marlune") or LV2 (ID its URI). RECIPE is
--     how the MIDI track gets the plug-in, following the README's steps where it names one:
--       direct       a track made with two audio outputs, the plug-in added first (the default)
--       above-fader  a track as the Add Track dialog makes it with instrument "-none-" (MIDI in,
--                    MIDI out, strict I/O), the plug-in inserted in its processor box above the
--                    fader: the recipe for the VST build, which the dialog does not offer
--       instrument   a track as the dialog makes it with the plug-in chosen as its instrument
--     Either way the track's audio outputs must then reach the master bus, as Ardour connects them.
--   export DIR NAME FOLDER PRESET_UUID
--     loads the session again (with the regions placed in its XML) and exports the master bus over
--     the session range with the given export preset.
-- Each mode ends by printing "DONE <mode>", which the shell script checks for.

local mode = arg[1]
local function fail(message) error(message, 0) end
local function audio() return ARDOUR.DataType("audio") end
local function midi() return ARDOUR.DataType("midi") end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend then fail("cannot select the None (Dummy) audio backend") end
-- Silent capture ports: nothing may reach the tracks but the regions.
backend:set_device_name("Silence")

local function plugin_insert(track)
  local processor = track:nth_plugin(0)
  if processor:isnil() then return nil end
  return processor:to_plugininsert()
end

-- The Add Track dialog's MIDI track: one MIDI input, one MIDI output, strict I/O.
local function dialog_midi_track(instrument)
  return Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(midi(), 1),
    true, instrument, nil, nil, 1, "Synth",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
end

local function audio_outputs(track)
  return track:output():n_ports():n_audio()
end

-- The plug-in stands before the fader, and the track's two audio outputs feed the master bus's
-- two inputs, one to one; otherwise the recipe gives no sound, or one the fader does not set.
local function check_routing(track)
  local plugin_at, fader_at, i = nil, nil, 0
  local fader = track:amp()
  while true do
    local processor = track:nth_processor(i)
    if processor:isnil() then break end
    if not processor:to_plugininsert():isnil() and not plugin_at then plugin_at = i end
    if processor:name() == fader:name() then fader_at = i end
    i = i + 1
  end
  if not plugin_at or not fader_at or plugin_at > fader_at then
    fail("the plug-in does not stand before the fader of " .. track:name())
  end
  if audio_outputs(track) ~= 2 then
    fail(track:name() .. " has " .. audio_outputs(track) .. " audio outputs, expected 2")
  end
  local master = Session:master_out():input()
  for k = 0, 1 do
    local port = track:output():audio(k)
    for m = 0, 1 do
      local linked = port:connected_to(master:audio(m):name())
      if linked ~= (k == m) then
        fail(port:name() .. (linked and " is" or " is not") .. " connected to " .. master:audio(m):name())
      end
    end
  end
  print(string.format("routing: %s before the fader, audio outputs 1 and 2 to %s",
    track:nth_processor(plugin_at):display_name(), Session:master_out():name()))
end

if mode == "create" then
  local dir, name = arg[2], arg[3]
  if not create_session(dir, name, 44100) then fail("cannot create a session in " .. dir) end
  if Session:nominal_sample_rate() ~= 44100 then fail("the session does not run at 44100 Hz") end

  local voice = Session:new_audio_track(1, 2, nil, 1, "Voice",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  if not voice or voice:isnil() then fail("cannot add the audio track") end

  local kind, id, recipe = arg[4] or "LXVST", arg[5] or "Marlune", arg[6] or "direct"
  local function new_plugin()
    local plugin = ARDOUR.LuaAPI.new_plugin(Session, id, ARDOUR.PluginType[kind], "")
    if plugin:isnil() then
      fail("Ardour knows no " .. kind .. " plug-in " .. id .. " (scan cache not read, or not on LV2_PATH?)")
    end
    return plugin
  end

  local synth
  if recipe == "direct" then
    synth = Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(audio(), 2),
      false, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
      ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
    if not synth or synth:isnil() then fail("cannot add the MIDI track") end
    if synth:add_processor_by_index(new_plugin(), 0, nil, true) ~= 0 then
      fail("cannot add the plug-in to the MIDI track")
    end
  elseif recipe == "above-fader" then
    synth = dialog_midi_track(ARDOUR.PluginInfo())
    if not synth or synth:isnil() then fail("cannot add the MIDI track") end
    -- The processor box lists only the fader; inserting at its place puts the plug-in above it.
    if synth:add_processor_by_index(new_plugin(), 0, nil, true) ~= 0 then
      fail("cannot insert the plug-in above the fader")
    end
  elseif recipe == "instrument" then
    local info = ARDOUR.LuaAPI.new_plugin_info(id, ARDOUR.PluginType[kind])
    if info:isnil() then fail("Ardour knows no " .. kind .. " plug-in " .. id) end
    -- What the dialog's instrument list holds; a Linux VST counts only with its synth flag set.
    if not info:is_instrument() then fail(kind .. " " .. id .. " is not an instrument to Ardour") end
    synth = dialog_midi_track(info)
    if not synth or synth:isnil() then fail("cannot add the MIDI track with its instrument") end
  else
    fail("unknown recipe " .. recipe)
  end
  if plugin_insert(synth) == nil then fail("the MIDI track holds no plug-in") end
  print(string.format("recipe %s: %s has %d audio outputs before the voice's inputs are added",
    recipe, synth:name(), audio_outputs(synth)))

  -- The plug-in's two audio inputs get their signal through two audio ports on the MIDI track.
  for _ = 1, 2 do
    if synth:input():add_port("", nil, audio()) ~= 0 then fail("cannot add an audio input to the MIDI track") end
  end
  synth:input():disconnect_all(nil)
  voice:input():disconnect_all(nil)
  -- The voice goes only into the plug-in, never straight to the master bus.
  voice:output():disconnect_all(nil)
  for i = 0, 1 do
    local from, to = voice:output():nth(i), synth:input():nth(i)
    if from:isnil() or to:isnil() or from:connect(to:name()) ~= 0 then
      fail("cannot connect the audio track's output " .. i + 1 .. " to the MIDI track's input")
    end
  end

  check_routing(synth)

  local insert = plugin_insert(synth)
  local streams = insert:input_streams()
  print(string.format("plug-in on %s: %d audio + %d MIDI inputs, %d audio outputs", synth:name(),
    streams:n_audio(), streams:n_midi(), insert:output_streams():n_audio()))
  if streams:n_audio() ~= 2 or streams:n_midi() ~= 1 then
    fail("the plug-in is not fed two audio channels and MIDI")
  end

  if Session:save_state("", false, false, false, false, false) ~= 0 then fail("cannot save the session") end
  close_session()
  print("DONE create")

elseif mode == "export" then
  local dir, name, folder, preset = arg[2], arg[3], arg[4], arg[5]
  if not load_session(dir, name) then fail("cannot load the session " .. dir .. "/" .. name) end

  -- A plug-in that fails to load leaves a silent stand-in; say so instead of exporting silence.
  for missing in Session:unknown_processors():iter() do
    fail("Ardour could not load the processor " .. missing .. " (a stale or missing scan cache?)")
  end
  local synth = Session:route_by_name("Synth")
  local voice = Session:route_by_name("Voice")
  if synth:isnil() or voice:isnil() then fail("the session lacks the Voice or Synth track") end
  local insert = plugin_insert(synth)
  if not insert or insert:plugin(0):name() ~= "Marlune" then fail("the MIDI track does not host Marlune") end
  if not insert:active() then fail("the plug-in is not active") end
  check_routing(synth)
  print(string.format("regions: Voice=%d Synth=%d",
    voice:to_track():playlist():n_regions(), synth:to_track():playlist():n_regions()))

  local range = Session:locations():session_range_location()
  if not range then fail("the session has no session range") end
  local first, last = range:start():samples(), range:_end():samples()
  if last <= first then fail("the session range is empty") end
  print(string.format("exporting samples %d to %d", first, last))

  local export = Session:simple_export()
  if not export:set_preset(preset) then fail("Ardour finds no export preset " .. preset) end
  export:set_folder(folder)
  export:set_name(name)
  export:set_range(first, last)
  if not export:check_outputs() then fail("the master bus has no outputs to export") end
  if not export:run_export() then fail("the export did not finish") end
  close_session()
  print("DONE export")

else
  fail("usage: play_in_session.lua create DIR NAME [KIND ID [RECIPE]] | export DIR NAME FOLDER PRESET_UUID")
end
