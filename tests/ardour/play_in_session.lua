-- Run by ardour7-lua for play_in_session.sh, on the "None (Dummy)" backend.
--   create DIR NAME [KIND ID [RECIPE [TWIN_KIND TWIN_ID]]]
--     a 44.1 kHz session: an audio track "Voice" whose outputs feed the two audio inputs added to
--     a MIDI track "Synth" that hosts the plug-in; only the plug-in's output reaches the master bus.
--     KIND is LXVST (the default, ID the plug-in's name "Marlune"), VST3 (ID the same name) or LV2
--     (ID its URI). RECIPE is how the MIDI track gets the plug-in, following the README's steps
--     where it names one:
--       direct       a track made with two audio outputs, the plug-in added first (the default)
--       above-fader  a track as the Add Track dialog makes it with instrument "-none-" (MIDI in,
--                    MIDI out, strict I/O), the plug-in inserted in its processor box above the
--                    fader: the recipe for the VST build, which the dialog does not offer
--       instrument   a track as the dialog makes it with the plug-in chosen as its instrument
--       sidechain    made as instrument, and the track keeps its MIDI input only: the plug-in
--                    gets a side-chain input of two ports, which the voice feeds instead, so the
--                    plug-in's main inputs carry nothing
--     Either way the track's audio outputs must then reach the master bus, as Ardour connects them.
--     With TWIN_KIND and TWIN_ID, a second MIDI track "Twin", made the direct way, hosts that
--     plug-in, fed by the voice too; the master bus gets two more channels, 3 and 4, for it alone.
--   export DIR NAME FOLDER PRESET_UUID [STEP...]
--     loads the session again (with the regions placed in its XML) and exports the master bus over
--     the session range with the given export preset. Steps, in their order, before the export,
--     on Synth's plug-in until one says otherwise:
--       on=TRACK             the steps that follow are for the plug-in of TRACK
--       expect=INDEX:VALUE   fail unless the plug-in's parameter INDEX (Ardour's numbering, the
--                            value as Ardour shows it) holds VALUE
--       program=LABEL        load the plug-in's factory program of that name
--       param=INDEX:VALUE    set parameter INDEX to VALUE
--       automate=INDEX:BEAT:VALUE  parameter INDEX keeps its value until one tick before BEAT
--                            (counted from 0), reaches VALUE at BEAT and stays; played back
--       unlink-sidechain     disconnect everything from the plug-in's side-chain input
--     and after it:
--       save                 save the session, with what the steps changed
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
-- inputs from FIRST on (0 by default), one to one, and no other; otherwise the recipe gives no
-- sound, or one the fader does not set.
local function check_routing(track, first)
  first = first or 0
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
  local function wrong_link()
    for k = 0, 1 do
      local port = track:output():audio(k)
      for m = 0, master:n_ports():n_audio() - 1 do
        local linked = port:connected_to(master:audio(m):name())
        if linked ~= (k + first == m) then
          return port:name() .. (linked and " is" or " is not") .. " connected to " .. master:audio(m):name()
        end
      end
    end
  end
  -- Ardour connects new outputs on a thread of its own: wait for it, 10 s at most.
  local wrong = wrong_link()
  for _ = 1, 200 do
    if not wrong then break end
    ARDOUR.LuaAPI.usleep(50000)
    wrong = wrong_link()
  end
  if wrong then fail(wrong) end
  print(string.format("routing: %s before the fader of %s, audio outputs 1 and 2 to %s %d and %d",
    track:nth_processor(plugin_at):display_name(), track:name(), Session:master_out():name(),
    first + 1, first + 2))
end

-- The plug-in's side-chain input: its two ports take VOICE's two outputs one to one (or, with
-- VOICE nil, nothing at all), and feed only pins the plug-in marks as side-chain ones. Prints
-- how many such pins they feed; the shell script judges that count.
local function check_sidechain(insert, voice)
  local ports = insert:sidechain_input()
  if ports:n_ports():n_audio() ~= 2 then
    fail("the side-chain input has " .. ports:n_ports():n_audio() .. " audio ports, expected 2")
  end
  for k = 0, 1 do
    local port = ports:audio(k)
    local wanted = voice and voice:output():audio(k):name()
    if (wanted and not port:connected_to(wanted)) or (not wanted and port:connected()) then
      fail(port:name() .. (wanted and " is not connected to " .. wanted or " is still connected"))
    end
  end
  -- The track brings no audio, so buffers 0 and 1 of the insert are the side-chain's ports.
  local plugin, map = insert:plugin(0), insert:input_map(0)
  local fed, pins = {}, insert:natural_input_streams():n_audio()
  for pin = 0, pins - 1 do
    local buffer = map:get(audio(), pin)
    if buffer ~= ARDOUR.ChanMapping.Invalid then
      local port = plugin:describe_io_port(audio(), true, pin)
      if not port.is_sidechain then
        fail("side-chain port " .. buffer + 1 .. " feeds the plug-in's main input pin " .. pin + 1 .. " (" .. port.name .. ")")
      end
      fed[#fed + 1] = string.format("%d (%s) from port %d", pin + 1, port.name, buffer + 1)
    end
  end
  print(string.format("side-chain: %s; of the plug-in's %d audio input pins %d side-chain ones are fed%s",
    voice and "ports 1 and 2 from " .. voice:name() .. " outputs 1 and 2" or "ports unconnected",
    pins, #fed, #fed > 0 and ": " .. table.concat(fed, ", ") or ""))
end

-- The voice's two outputs to the plug-in's side-chain input, as the Pin Connections window's
-- "Sidechain" button makes it: a port for each side-chain pin of the plug-in, wired to it.
local function feed_sidechain(track, voice)
  local insert = plugin_insert(track)
  track:add_sidechain(track:nth_plugin(0))
  if not insert:has_sidechain() then
    fail("cannot add a side-chain input to the plug-in on " .. track:name())
  end
  local ports = insert:sidechain_input()
  -- A plug-in without side-chain pins gets one port, wired to nothing: give it the voice's second.
  while ports:n_ports():n_audio() < 2 do
    if ports:add_port("", nil, audio()) ~= 0 then fail("cannot add a port to the side-chain input") end
  end
  ports:disconnect_all(nil)
  for k = 0, 1 do
    if voice:output():audio(k):connect(ports:audio(k):name()) ~= 0 then
      fail("cannot connect the audio track's output " .. k + 1 .. " to the side-chain input")
    end
  end
  check_sidechain(insert, voice)
end

local function create()
  local dir, name = arg[2], arg[3]
  if not create_session(dir, name, 44100) then fail("cannot create a session in " .. dir) end
  if Session:nominal_sample_rate() ~= 44100 then fail("the session does not run at 44100 Hz") end

  local voice = Session:new_audio_track(1, 2, nil, 1, "Voice",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
  if not voice or voice:isnil() then fail("cannot add the audio track") end

  local kind, id, recipe = arg[4] or "LXVST", arg[5] or "Marlune", arg[6] or "direct"
  local function new_plugin(kind, id)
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
    if synth:add_processor_by_index(new_plugin(kind, id), 0, nil, true) ~= 0 then
      fail("cannot add the plug-in to the MIDI track")
    end
  elseif recipe == "above-fader" then
    synth = dialog_midi_track(ARDOUR.PluginInfo())
    if not synth or synth:isnil() then fail("cannot add the MIDI track") end
    -- The processor box lists only the fader; inserting at its place puts the plug-in above it.
    if synth:add_processor_by_index(new_plugin(kind, id), 0, nil, true) ~= 0 then
      fail("cannot insert the plug-in above the fader")
    end
  elseif recipe == "instrument" or recipe == "sidechain" then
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

  -- The voice goes only into the plug-ins, never straight to the master bus.
  voice:input():disconnect_all(nil)
  voice:output():disconnect_all(nil)
  -- The plug-in's two audio inputs get their signal through two audio ports on the MIDI track.
  local function feed(track)
    for _ = 1, 2 do
      if track:input():add_port("", nil, audio()) ~= 0 then fail("cannot add an audio input to " .. track:name()) end
    end
    track:input():disconnect_all(nil)
    for i = 0, 1 do
      local from, to = voice:output():nth(i), track:input():nth(i)
      if from:isnil() or to:isnil() or from:connect(to:name()) ~= 0 then
        fail("cannot connect the audio track's output " .. i + 1 .. " to the input of " .. track:name())
      end
    end
  end
  if recipe == "sidechain" then
    feed_sidechain(synth, voice)
  else
    feed(synth)
  end
  check_routing(synth)

  local twin_kind, twin_id = arg[7], arg[8]
  if twin_kind then
    local twin = Session:new_midi_track(ARDOUR.ChanCount(midi(), 1), ARDOUR.ChanCount(audio(), 2),
      false, ARDOUR.PluginInfo(), nil, nil, 1, "Twin",
      ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front()
    if not twin or twin:isnil() then fail("cannot add the Twin track") end
    if twin:add_processor_by_index(new_plugin(twin_kind, twin_id), 0, nil, true) ~= 0 then
      fail("cannot add the plug-in to the Twin track")
    end
    feed(twin)
    -- With strict I/O the master bus's outputs follow its inputs.
    local master = Session:master_out()
    for _ = 1, 2 do
      if master:input():add_port("", nil, audio()) ~= 0 then fail("cannot add two channels to the master bus") end
    end
    if master:output():n_ports():n_audio() ~= 4 then fail("the master bus does not have four outputs") end
    -- Four channels get a surround panner that mixes them: each must stay as it came in.
    master:panner_shell():set_bypassed(true)
    if not master:panner_shell():bypassed() then fail("cannot bypass the master bus's panner") end
    twin:output():disconnect_all(nil)
    for i = 0, 1 do
      if twin:output():audio(i):connect(master:input():audio(i + 2):name()) ~= 0 then
        fail("cannot connect the Twin's output " .. i + 1 .. " to the master bus")
      end
    end
    check_routing(twin, 2)
    print(string.format("twin: %s %s on Twin; track latency %d", twin_kind, twin_id, twin:signal_latency()))
  end

  local insert = plugin_insert(synth)
  local streams = insert:input_streams()
  local plugin = insert:plugin(0)
  local controls = 0
  for i = 0, plugin:parameter_count() - 1 do
    if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then controls = controls + 1 end
  end
  print(string.format("plug-in on %s: %d audio + %d MIDI inputs, %d audio outputs, %d parameters; track latency %d",
    synth:name(), streams:n_audio(), streams:n_midi(), insert:output_streams():n_audio(), controls,
    synth:signal_latency()))
  local main_audio = recipe == "sidechain" and 0 or 2
  if streams:n_audio() ~= main_audio or streams:n_midi() ~= 1 then
    fail("the plug-in is not fed " .. main_audio .. " audio channels and MIDI from its track")
  end
  -- Every engine parameter, and nothing else (no program or MIDI controller stand-ins).
  if controls ~= 68 then fail("Ardour lists " .. controls .. " parameters of the plug-in, expected 68") end

  if Session:save_state("", false, false, false, false, false) ~= 0 then fail("cannot save the session") end
end

local function export()
  local dir, name, folder, preset = arg[2], arg[3], arg[4], arg[5]
  if not load_session(dir, name) then fail("cannot load the session " .. dir .. "/" .. name) end

  -- A plug-in that fails to load leaves a silent stand-in; say so instead of exporting silence.
  for missing in Session:unknown_processors():iter() do
    fail("Ardour could not load the processor " .. missing .. " (a stale or missing scan cache?)")
  end
  local synth = Session:route_by_name("Synth")
  local voice = Session:route_by_name("Voice")
  if synth:isnil() or voice:isnil() then fail("the session lacks the Voice or Synth track") end
  local function hosted(track)
    local insert = plugin_insert(track)
    if not insert or insert:plugin(0):name() ~= "Marlune" then fail(track:name() .. " does not host Marlune") end
    if not insert:active() then fail("the plug-in on " .. track:name() .. " is not active") end
    return insert
  end
  local synth_insert = hosted(synth)
  check_routing(synth)
  if synth_insert:has_sidechain() then check_sidechain(synth_insert, voice) end
  local twin = Session:route_by_name("Twin")
  if not twin:isnil() then
    hosted(twin)
    check_routing(twin, 2)
  end
  print(string.format("regions: Voice=%d Synth=%d",
    voice:to_track():playlist():n_regions(), synth:to_track():playlist():n_regions()))

  local processor, plugin, owner
  local function target(track)
    owner = track:name()
    processor = track:nth_plugin(0)
    plugin = processor:to_plugininsert():plugin(0)
  end
  target(synth)
  local function parameter(text)
    local index, value = string.match(text, "^(%d+):([-%d.e]+)$")
    if not index then fail("expected INDEX:VALUE, got " .. text) end
    return tonumber(index), tonumber(value)
  end
  local function value_of(index)
    return ARDOUR.LuaAPI.get_processor_param(processor, index, true)
  end
  local save = false
  for k = 6, #arg do
    local step, what = string.match(arg[k], "^([%a-]+)=?(.*)$")
    if step == "on" then
      local track = Session:route_by_name(what)
      if track:isnil() then fail("the session has no track " .. what) end
      target(track)
    elseif step == "expect" then
      local index, wanted = parameter(what)
      local held = value_of(index)
      print(string.format("parameter %d after loading: %.9g", index, held))
      if math.abs(held - wanted) > 1e-6 then
        fail(string.format("parameter %d holds %.9g after loading, expected %.9g", index, held, wanted))
      end
    elseif step == "program" then
      local preset = plugin:preset_by_label(what)
      if not preset or not plugin:load_preset(preset) then fail("cannot load the program " .. what) end
      print("program: " .. what .. " on " .. owner)
    elseif step == "param" then
      local index, value = parameter(what)
      if not ARDOUR.LuaAPI.set_processor_param(processor, index, value) then
        fail("cannot set parameter " .. index)
      end
      print(string.format("parameter %d set to %.9g on %s", index, value_of(index), owner))
    elseif step == "automate" then
      local index, beat, value = string.match(what, "^(%d+):(%d+):([-%d.e]+)$")
      if not index then fail("expected automate=INDEX:BEAT:VALUE, got " .. what) end
      index, beat, value = tonumber(index), tonumber(beat), tonumber(value)
      local list = ARDOUR.LuaAPI.plugin_automation(processor, index)
      -- Our plug-ins number their parameters as Ardour lists them.
      local control = processor:to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
      if list:isnil() or control:isnil() then fail("parameter " .. index .. " has no automation") end
      local held = value_of(index)
      local at = Temporal.ticks_per_beat * beat
      list:clear_list()
      list:add(Temporal.timepos_t.from_ticks(0), held, false, false)
      list:add(Temporal.timepos_t.from_ticks(at - 1), held, false, false)
      list:add(Temporal.timepos_t.from_ticks(at), value, false, false)
      control:set_automation_state(ARDOUR.AutoState.Play)
      print(string.format("automation: parameter %d %.9g until sample %d, %.9g from sample %d", index,
        held, Temporal.timepos_t.from_ticks(at - 1):samples(), value,
        Temporal.timepos_t.from_ticks(at):samples()))
    elseif step == "unlink-sidechain" then
      local insert = processor:to_plugininsert()
      if not insert:has_sidechain() then fail("the plug-in on " .. owner .. " has no side-chain input") end
      insert:sidechain_input():disconnect_all(nil)
      check_sidechain(insert, nil)
    elseif step == "save" then
      save = true
    else
      fail("unknown step " .. arg[k])
    end
  end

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
  if save and Session:save_state("", false, false, false, false, false) ~= 0 then
    fail("cannot save the session")
  end
end

local modes = { create = create, export = export }
if not modes[mode] then
  fail("usage: play_in_session.lua create DIR NAME [KIND ID [RECIPE [TWIN_KIND TWIN_ID]]] | export DIR NAME FOLDER PRESET_UUID [STEP...]")
end
modes[mode]()
-- Lua must let go of every track and plug-in before the session goes: left to the interpreter's
-- exit, their destructors run after the session's and write into its freed memory (the aborts
-- and heap corruption seen while an export tore down).
collectgarbage()
close_session()
print("DONE " .. mode)
