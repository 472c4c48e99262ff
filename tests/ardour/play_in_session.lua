-- Run by ardour7-lua for play_in_session.sh, on the "None (Dummy)" backend.
--   create DIR NAME [KIND ID]
--     a 44.1 kHz session: an audio track "Voice" whose outputs feed the two audio inputs added to
--     a MIDI track "Synth" that hosts the plug-in; only the plug-in's output reaches the master bus.
--     KIND is LXVST (the default, ID the plug-in's name "Marlune") or LV2 (ID its URI).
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

if mode == "create" then
  local dir, name = arg[2], arg[3]
  if not create_session(dir, name, 44100) then fail("cannot create a session in " .. dir) end
  if Session:nominal_sample_rate() ~= 44100 then fail("the session does not run at 44100 Hz") end

  local voice = Session:new_audio_track(1, 2, nil, 1, "Voice",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  local synth = Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(audio(), 2),
    false, ARDOUR.PluginInfo(), nil, nil, 1, "Synth",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
  if not voice or voice:isnil() or not synth or synth:isnil() then fail("cannot add the two tracks") end

  local kind, id = arg[4] or "LXVST", arg[5] or "Marlune"
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, id, ARDOUR.PluginType[kind], "")
  if plugin:isnil() then
    fail("Ardour knows no " .. kind .. " plug-in " .. id .. " (scan cache not read, or not on LV2_PATH?)")
  end
  if synth:add_processor_by_index(plugin, 0, nil, true) ~= 0 then
    fail("cannot add the plug-in to the MIDI track")
  end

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

  local insert = plugin:to_plugininsert()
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
  fail("usage: play_in_session.lua create DIR NAME [KIND ID] | export DIR NAME FOLDER PRESET_UUID")
end
