// Events are taken in the order the list gives them, each at its frame but never before the one
// before it: hosts may list time-0 parameter values after later MIDI, and the engine's blocks only
// go forward. Frames past the block fall on its last frame.
#include "formats/clap/ClapInstrument.h"

#include <algorithm>
#include <new>

#include "formats/clap/InstrumentPorts.h"
#include "formats/clap/InstrumentState.h"
#include "formats/clap/PluginInterface.h"
#include "formats/common/MidiBytes.h"
#include "modules/FloatControl.h"

namespace {

// The instance whose process or flush this thread is inside: automation the engine reports from
// there comes from the MIDI it was given, not from the editor.
thread_local const ClapInstrument* audioCallbackOwner = nullptr;

// Marks this thread as inside one instance's process or flush for the life of the scope. The
// previous owner is put back at the end, so an instance called from within another's callback on
// the same thread does not erase the outer mark.
class AudioCallbackScope {
public:
    explicit AudioCallbackScope(const ClapInstrument* owner) : outer(audioCallbackOwner) {
        audioCallbackOwner = owner;
    }
    ~AudioCallbackScope() { audioCallbackOwner = outer; }
    AudioCallbackScope(const AudioCallbackScope&) = delete;
    AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;

private:
    const ClapInstrument* outer;
};

}  // namespace

ClapInstrument* ClapInstrument::create(const clap_host_t* host,
                                       const clap_plugin_descriptor_t* descriptor) {
    try {
        // Owned here until release, so an early return or a failed allocation frees whatever was
        // built. The engine comes first because the face, the presets and the editor are all made
        // from it.
        std::unique_ptr<ClapInstrument> instrument(new ClapInstrument(host, descriptor));
        instrument->engine = createEngineInstance(instrument.get());
        if (!instrument->engine) return nullptr;
        instrument->face.describe(*instrument->engine);
        instrument->presets.capture(*instrument->engine);
        instrument->gui =
            std::make_unique<ClapEditor>(*instrument->engine, instrument->hostExtensions);
        return instrument.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ClapInstrument::ClapInstrument(const clap_host_t* clapHost,
                               const clap_plugin_descriptor_t* descriptor)
    : record(pluginFunctions()), host(clapHost) {
    record.desc = descriptor;
    // The record is a table of plain functions; this pointer leads them back to the object.
    record.plugin_data = this;
}

bool ClapInstrument::init() {
    // Fetched here and not in the constructor: CLAP lets a plug-in call its host only from init
    // on.
    hostExtensions.fetch(host);
    return true;
}

void ClapInstrument::destroy() {
    // The editor's closing still dispatches to the engine, so it goes while the engine is alive.
    // No member may be touched after the delete below.
    gui.reset();
    if (active) deactivate();
    delete this;
}

bool ClapInstrument::activate(double sampleRate, std::uint32_t maxFrames) {
    // Written as a negated comparison so that a NaN rate is refused as well as zero and negative
    // ones.
    if (active || !(sampleRate > 0.0) || maxFrames == 0) return false;
    // The one step that can fail comes before the engine is told anything, so a refusal leaves the
    // instrument inactive and unchanged. The rate and block size then reach the engine before it
    // is switched on.
    if (!runner.reserve(static_cast<std::int32_t>(std::min(maxFrames, kMaxSpareFrames))))
        return false;
    transport.setSampleRate(sampleRate);
    engine->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    engine->dispatch(effSetBlockSize, 0, std::min<std::uint32_t>(maxFrames, INT32_MAX));
    engine->dispatch(effMainsChanged, 0, 1);
    active = true;
    return true;
}

void ClapInstrument::deactivate() {
    if (!active) return;
    engine->dispatch(effMainsChanged, 0, 0);
    active = false;
}

// Only a flag: the notes are let go at the start of the next process call that has frames.
void ClapInstrument::reset() { resetPending = true; }

VstIntPtr ClapInstrument::automated(VstInt32 index, float value) {
    reportEdit(CLAP_EVENT_PARAM_VALUE, index, value);
    return 1;
}

VstIntPtr ClapInstrument::editBegun(VstInt32 index) {
    reportEdit(CLAP_EVENT_PARAM_GESTURE_BEGIN, index, 0);
    return 1;
}

VstIntPtr ClapInstrument::editEnded(VstInt32 index) {
    reportEdit(CLAP_EVENT_PARAM_GESTURE_END, index, 0);
    return 1;
}

void ClapInstrument::reportEdit(std::uint16_t type, VstInt32 index, float value) {
    if (index < 0 || !ClapParameters::valid(static_cast<clap_id>(index))) return;
    // An edit takes one of two ways. From inside our own callback it goes straight into the host's
    // output list, stamped with the start of the stretch being run; from elsewhere it waits in the
    // queue for the next process or flush.
    if (audioCallbackOwner == this) {
        // A mapped MIDI controller moved it, inside our process: no gesture, nothing to record.
        if (type == CLAP_EVENT_PARAM_VALUE) pushValue(block.from, index, CLAP_EVENT_DONT_RECORD);
        return;
    }
    edits.push({type, static_cast<clap_id>(index), value});
    // Asks for a flush so that the edit gets out even while the host is not processing. The state
    // is marked dirty only when the gesture ends, once for a whole drag.
    hostExtensions.requestFlush();
    if (type == CLAP_EVENT_PARAM_GESTURE_END) hostExtensions.markDirty();
}

clap_process_status ClapInstrument::process(const clap_process_t& process) {
    ScopedFloatControl floatControl;
    AudioCallbackScope scope(this);
    block.out = process.out_events;
    block.from = 0;
    // Waiting edits carry time 0, so they go out before the block can add later events to the
    // list.
    pushEdits(block.out);
    transport.begin(process.transport);
    const std::uint32_t frames = connectBuffers(process);
    midi.clear();
    // A reset waits for a block with frames. Its releases are queued at frame 0 ahead of the
    // host's events, so a note starting at frame 0 of the same block still sounds.
    if (resetPending && frames > 0) {
        // The engine's binary interface clears nothing: the sustain pedal is lifted and every
        // key let go instead, so no voice outlives the reset.
        const std::uint8_t pedalUp[3] = {midi::kControlChange, midi::kSustainPedal, 0};
        midi.add(0, pedalUp, sizeof pedalUp);
        for (int key = 0; key < midi::kKeys; ++key) letGo(0, key);
        heldKeys.forget();
        resetPending = false;
    }
    read(process.in_events, frames);
    // Plays what follows the last cut, together with the MIDI still queued for it.
    if (frames > 0) runUntil(frames);
    // The list is the host's and is good for this call only; push ignores a null one.
    block.out = nullptr;
    return CLAP_PROCESS_CONTINUE;
}

std::uint32_t ClapInstrument::connectBuffers(const clap_process_t& process) {
    const clap_audio_buffer_t* in = process.audio_inputs_count > 0 ? process.audio_inputs : nullptr;
    const clap_audio_buffer_t* out =
        process.audio_outputs_count > 0 ? process.audio_outputs : nullptr;
    const bool whole = runner.connect(in ? in->data32 : nullptr, in ? in->channel_count : 0,
                                      out ? out->data32 : nullptr, out ? out->channel_count : 0);
    // Our own buffers hold a host's longest block; before activation they hold nothing. A
    // longer block than they hold hears the main input alone.
    const auto spare = static_cast<std::uint32_t>(runner.scratchFrames());
    if (in && process.audio_inputs_count > 1 && process.frames_count > 0 &&
        process.frames_count <= spare)
        connectSideChain(in[1]);
    // Without whole, only as many frames run as our own buffers hold: of 4096 with room for 1024,
    // the first 1024 are played, and later events fall on frame 1023.
    return whole ? process.frames_count : std::min(process.frames_count, spare);
}

// A constant channel holds its first value throughout: one of zeros adds nothing, and is not
// read.
void ClapInstrument::connectSideChain(const clap_audio_buffer_t& bus) {
    const float* channels[instrumentPorts::kChannels] = {};
    const std::uint32_t count =
        bus.data32 ? std::min(bus.channel_count, instrumentPorts::kChannels) : 0;
    for (std::uint32_t c = 0; c < count; ++c) {
        const float* channel = bus.data32[c];
        // Reading the first sample needs a block that has one, which connectBuffers checks before
        // it calls.
        const bool silent = channel && ((bus.constant_mask >> c) & 1u) && channel[0] == 0.0f;
        channels[c] = silent ? nullptr : channel;
    }
    runner.connectSideChain(channels, count);
}

void ClapInstrument::read(const clap_input_events_t* in, std::uint32_t frames) {
    if (!in || !in->size || !in->get) return;
    // Events listed past the limit are not read.
    const std::uint32_t listed = std::min(in->size(in), kMaxEventsRead);
    if (listed > 0) readListed(*in, listed, frames);
}

void ClapInstrument::readListed(const clap_input_events_t& in, std::uint32_t listed,
                                std::uint32_t frames) {
    std::uint32_t earliest = 0;
    DecodedEvent event;
    for (std::uint32_t i = 0; i < listed; ++i) {
        if (!decodeEvent(in.get(&in, i), event)) continue;
        if (frames == 0) {
            // No frame to play anything at: only the values are kept.
            if (event.kind == DecodedEvent::Kind::Parameter) setParameter(event.param, event.value);
            continue;
        }
        // In a block of 256 frames, events listed at 100, 0 and 300 are applied at 100, 100 and
        // 255. The zero-frame case is handled above, so the subtraction cannot wrap.
        earliest = std::min(std::max(event.time, earliest), frames - 1);
        apply(event, earliest);
    }
}

void ClapInstrument::apply(const DecodedEvent& event, std::uint32_t frame) {
    // MIDI is queued with its own offset and cuts nothing. A parameter, program or transport
    // change acts on the engine at once, so the frames before it, with their queued MIDI, are run
    // first.
    switch (event.kind) {
    case DecodedEvent::Kind::Midi:
        heldKeys.follow(event.midi);
        // Offsets count from the start of the stretch not yet run: with that at 64, an event at
        // frame 100 is queued at 36.
        midi.add(static_cast<std::int32_t>(frame - block.from), event.midi, sizeof event.midi);
        break;
    case DecodedEvent::Kind::ReleaseAll:
        // Only the keys followed as held are let go here, unlike a reset, which releases every
        // key.
        heldKeys.releaseAll([&](int key) { letGo(frame, key); });
        break;
    case DecodedEvent::Kind::Parameter:
        runUntil(frame);
        setParameter(event.param, event.value);
        break;
    case DecodedEvent::Kind::ProgramChange:
        runUntil(frame);
        if (event.program >= SynthCore::kNumPrograms) break;
        engine->dispatch(effSetProgram, 0, event.program);
        // The host learns the program's values as the engine's own changes.
        for (int i = 0; i < kParamCount; ++i) pushValue(frame, i, CLAP_EVENT_DONT_RECORD);
        break;
    case DecodedEvent::Kind::Transport:
        runUntil(frame);
        transport.change(event.transport, frame);
        break;
    }
}

void ClapInstrument::letGo(std::uint32_t frame, int key) {
    const std::uint8_t noteOff[3] = {midi::kNoteOff, static_cast<std::uint8_t>(key), 0};
    midi.add(static_cast<std::int32_t>(frame - block.from), noteOff, sizeof noteOff);
}

void ClapInstrument::runUntil(std::uint32_t frame) {
    // Several changes on one frame cut the block once: the later ones find nothing left to run.
    if (frame <= block.from) return;
    // Set before the run, so the time the engine can ask for belongs to the first frame of this
    // stretch.
    block.time = transport.at(block.from);
    runner.run(*engine, midi.list(), static_cast<std::int32_t>(block.from),
               static_cast<std::int32_t>(frame));
    midi.clear();
    // Moved only after the run, since values reported during it are stamped with the old start.
    // The MIDI list is emptied too, as its offsets counted from there.
    block.from = frame;
}

void ClapInstrument::setParameter(clap_id id, double clapValue) {
    // A value the face does not convert leaves the engine as it was.
    if (const std::optional<float> value = face.toEngine(static_cast<int>(id), clapValue))
        engine->setParameter(static_cast<VstInt32>(id), *value);
}

void ClapInstrument::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
    ScopedFloatControl floatControl;
    AudioCallbackScope scope(this);
    // Without audio there is no frame to place anything at: values are set in list order, their
    // times are ignored, and notes and other events are passed over.
    if (in && in->size && in->get) {
        const std::uint32_t listed = std::min(in->size(in), kMaxEventsRead);
        DecodedEvent event;
        for (std::uint32_t i = 0; i < listed; ++i)
            if (decodeEvent(in->get(in, i), event) && event.kind == DecodedEvent::Kind::Parameter)
                setParameter(event.param, event.value);
    }
    pushEdits(out);
}

void ClapInstrument::pushWaitingEdits(const clap_output_events_t* out) {
    Edit edit;
    while (edits.pop(edit)) {
        if (edit.type == CLAP_EVENT_PARAM_VALUE) {
            clap_event_param_value_t event{};
            event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, edit.type,
                            CLAP_EVENT_IS_LIVE};
            event.param_id = edit.param;
            // In CLAP, -1 matches everything: the value is for the whole instrument, not for one
            // note, port, channel or key.
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            // The value queued with the edit, not the engine's present one, so the steps of a drag
            // arrive as they were made.
            event.value = face.toClap(static_cast<int>(edit.param), edit.value);
            push(out, event.header);
        } else {
            clap_event_param_gesture_t event{};
            event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, edit.type,
                            CLAP_EVENT_IS_LIVE};
            event.param_id = edit.param;
            push(out, event.header);
        }
    }
}

void ClapInstrument::pushValue(std::uint32_t time, int index, std::uint32_t flags) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, flags};
    event.param_id = static_cast<clap_id>(index);
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    // Read back from the engine, so the host gets the value the engine holds now.
    event.value = face.toClap(index, engine->getParameter(index));
    push(block.out, event.header);
}

void ClapInstrument::push(const clap_output_events_t* out, const clap_event_header_t& event) {
    if (out && out->try_push) out->try_push(out, &event);  // a full list loses it
}

bool ClapInstrument::parameterValue(clap_id id, double& value) const {
    if (!ClapParameters::valid(id)) return false;
    value = face.toClap(static_cast<int>(id), engine->getParameter(static_cast<VstInt32>(id)));
    return true;
}

bool ClapInstrument::saveState(const clap_ostream_t* stream) const {
    return instrumentState::save(*engine, stream);
}

bool ClapInstrument::loadState(const clap_istream_t* stream) {
    // An exception must not pass through the C interface to the host, so a failed allocation
    // becomes a plain refusal.
    try {
        if (!instrumentState::load(*engine, stream)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The values changed without any events, so the host is told to read them again. A loaded
    // state is not marked dirty, while a loaded preset is.
    hostExtensions.rescanValues();
    return true;
}

bool ClapInstrument::loadPreset(std::uint32_t kind, const char* location, const char* key) {
    // Presets live inside the plug-in, so the key alone selects one; the location is only handed
    // back to the host with the result.
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || !presets.load(*engine, key)) {
        hostExtensions.presetFailed(kind, location, key, "Marlune has no preset of this key");
        return false;
    }
    hostExtensions.rescanValues();
    hostExtensions.markDirty();
    hostExtensions.presetLoaded(kind, location, key);
    return true;
}
