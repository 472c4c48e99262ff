// The run cut where the host's position moves, each stretch handed to the engine as a VST host
// hands over a block; nothing here allocates once the instance is made.
#include "formats/lv2/Lv2Instrument.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/lv2/FeatureData.h"
#include "formats/lv2/Lv2Uris.h"

// Runs the engine as an LV2 instance: connect stores the host's port pointers, and run passes
// moved control values to the engine, then walks the event sequence and plays the audio in
// stretches. MIDI events gather in a shared list until a stretch is played; a time position ends
// the stretch before it and resets the clock that the engine's time requests read. The state is
// the engine's chunk, and restore leaves a flag that changes how the next run treats the control
// ports.
std::unique_ptr<Lv2Instrument> Lv2Instrument::create(double sampleRate,
                                                     const LV2_Feature* const* features) {
    auto* map = const_cast<LV2_URID_Map*>(featureData<LV2_URID_Map>(features, LV2_URID__map));
    if (!map) return nullptr;
    std::unique_ptr<Lv2Instrument> instrument(new Lv2Instrument(*map, sampleRate));
    const LV2_URID maxBlockLength = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
    // The options form an array that ends at key 0. An absent or differently typed block length
    // leaves the default in place.
    if (const auto* option = featureData<LV2_Options_Option>(features, LV2_OPTIONS__options))
        for (; option->key != 0; ++option)
            if (option->key == maxBlockLength && option->type == atomInt && option->value)
                instrument->blockSize = *static_cast<const std::int32_t*>(option->value);

    // No scratch, and the side-chain goes unheard, when memory runs out.
    instrument->runner.reserve(std::clamp(instrument->blockSize, 0, kMaxMixFrames));
    // The block size is already settled here, since the engine can ask for it through the callback
    // as soon as it exists.
    instrument->engine = createEngineInstance(instrument.get());
    if (!instrument->engine) return nullptr;
    const EngineInstance& engine = *instrument->engine;
    engine.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    engine.dispatch(effSetBlockSize, 0, instrument->blockSize);
    // Starts from the engine's own values, so the first run passes on just the ports that differ
    // from them.
    for (int i = 0; i < kParamCount; ++i) instrument->lastControls[i] = engine.getParameter(i);
    return instrument;
}

Lv2Instrument::Lv2Instrument(LV2_URID_Map& urids, double sampleRate)
    : midiEvent(urids.map(urids.handle, LV2_MIDI__MidiEvent)),
      atomObject(urids.map(urids.handle, LV2_ATOM__Object)),
      atomBlank(urids.map(urids.handle, LV2_ATOM__Blank)),
      atomChunk(urids.map(urids.handle, LV2_ATOM__Chunk)),
      programChunkKey(urids.map(urids.handle, lv2uri::kProgramChunk)),
      rate(sampleRate),
      clock(urids) {
    clock.setSampleRate(sampleRate);
}

// Stores the pointer without reading through it: LV2 allows a port's data to be invalid until run.
// A null disconnects the port.
void Lv2Instrument::connect(std::uint32_t port, void* data) {
    if (lv2port::isParameter(port)) {
        controls[port] = static_cast<const float*>(data);
        controlRowKnown = false;
        return;
    }
    switch (port) {
    case lv2port::kModulatorLeft: modulator[0] = static_cast<const float*>(data); break;
    case lv2port::kModulatorRight: modulator[1] = static_cast<const float*>(data); break;
    case lv2port::kOutputLeft: output[0] = static_cast<float*>(data); break;
    case lv2port::kOutputRight: output[1] = static_cast<float*>(data); break;
    case lv2port::kEvents: eventPort = static_cast<const LV2_Atom_Sequence*>(data); break;
    case lv2port::kLatency: latency = static_cast<float*>(data); break;
    case lv2port::kVoiceLamp: voiceLamp = static_cast<float*>(data); break;
    case lv2port::kSideChainLeft: sideChain[0] = static_cast<const float*>(data); break;
    case lv2port::kSideChainRight: sideChain[1] = static_cast<const float*>(data); break;
    default: break;
    }
}

void Lv2Instrument::activate() {
    // Value 1 resumes the engine, 0 in deactivate suspends it.
    engine->dispatch(effMainsChanged, 0, 1);
}

void Lv2Instrument::deactivate() {
    engine->dispatch(effMainsChanged, 0, 0);
}

void Lv2Instrument::findControlRow() {
    controlRowKnown = true;
    // Addresses are compared as integers because the ports may belong to unrelated objects. With
    // controls[0] at 1000, controls[3] has to be at 1012. One port elsewhere or unconnected leaves
    // controlRow null, and the ports are then compared one by one.
    const auto base = reinterpret_cast<std::uintptr_t>(controls[0]);
    controlRow = controls[0];
    for (int i = 1; i < kParamCount && controlRow; ++i)
        if (reinterpret_cast<std::uintptr_t>(controls[i]) != base + i * sizeof(float))
            controlRow = nullptr;
}

void Lv2Instrument::applyControlPorts() {
    if (!controlRowKnown) findControlRow();
    // Bit for bit, as below: a run in which no port moved costs one compare of the row.
    if (!portsFollowChunk && controlRow &&
        std::memcmp(controlRow, lastControls, sizeof lastControls) == 0)
        return;
    // Taken and cleared at once, so it holds for a single run. If a chunk set a parameter to 0.7
    // while its port stands at 0.2, 0.2 is recorded and the engine keeps 0.7; a later move of the
    // port to 0.3 is passed on.
    const bool adopt = portsFollowChunk;
    portsFollowChunk = false;
    for (int i = 0; i < kParamCount; ++i) {
        // An unconnected port leaves the parameter as the engine has it.
        if (!controls[i]) continue;
        const float value = *controls[i];
        if (adopt) {
            lastControls[i] = value;
            continue;
        }
        // Compared bit for bit, so a port left at NaN is passed on once, not every run.
        if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(lastControls[i]))
            continue;
        lastControls[i] = value;
        engine->setParameter(i, value);
    }
}

void Lv2Instrument::run(std::uint32_t frames) {
    if (latency) *latency = kLatencyFrames;
    applyControlPorts();
    // Without all four audio ports there is nothing to run.
    if (runner.connect(modulator, output)) runConnected(frames);
    // Read after the audio, so the window gets the state at the end of this run.
    if (voiceLamp)
        *voiceLamp = static_cast<float>(engine->voiceLampState());
}

void Lv2Instrument::runConnected(std::uint32_t frames) {
    if (frames <= static_cast<std::uint32_t>(runner.scratchFrames()))
        runner.connectSideChain(sideChain, 2);
    // First frame not yet played; the events in the list are counted from it.
    std::uint32_t from = 0;
    events.clear();
    if (eventPort) {
        LV2_ATOM_SEQUENCE_FOREACH(eventPort, event) {
            std::uint32_t at =
                event->time.frames < 0 ? 0 : static_cast<std::uint32_t>(event->time.frames);
            // Keeps the events in order and inside the run. With from at 64 and 256 frames, an
            // event at 10 moves to 64 and one at 300 to 256. Negative times became 0 above, before
            // the unsigned cast could make them huge.
            if (at < from) at = from;
            if (at > frames) at = frames;
            const LV2_Atom& body = event->body;
            if (body.type == midiEvent) {
                // The engine sees each stretch as a block of its own: an event at 100 in a stretch
                // from 64 gets offset 36.
                events.add(static_cast<std::int32_t>(at - from),
                           static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&body)), body.size);
            } else if (body.type == atomObject || body.type == atomBlank) {
                const auto& object = reinterpret_cast<const LV2_Atom_Object&>(body);
                if (!clock.isPosition(object)) continue;
                // The engine reads the time once a sub-block: the new one counts from its frame.
                if (at > from) {
                    // For a position at 100 in a run of 256, frames 0 to 100 play on the old time,
                    // then the clock is read and the rest follows. A second position at 100 finds
                    // nothing left to play and just replaces the reading.
                    runStretch(from, at);
                    from = at;
                }
                clock.read(object);
            }
        }
    }
    // Plays what follows the last position, or the whole run if there was none. The stretch is
    // empty when a position fell on the run's end.
    runStretch(from, frames);
}

void Lv2Instrument::runStretch(std::uint32_t from, std::uint32_t to) {
    runner.run(*engine, events.list(), static_cast<std::int32_t>(from),
               static_cast<std::int32_t>(to));
    // Moved on after the block, so the engine's time requests during it get the time of its first
    // frame. The events go too, or the next stretch would play them again.
    clock.advance(to - from);
    events.clear();
}

LV2_State_Status Lv2Instrument::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    void* chunk = nullptr;
    // Index 1 asks for the current program rather than the whole bank. The engine hands out a
    // pointer to its own data, so nothing is freed here.
    const VstIntPtr size = engine->dispatch(effGetChunk, 1, 0, &chunk);
    if (size <= 0 || !chunk) return LV2_STATE_ERR_UNKNOWN;
    return store(handle, programChunkKey, chunk, static_cast<std::size_t>(size), atomChunk,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Instrument::restore(LV2_State_Retrieve_Function retrieve,
                                        LV2_State_Handle handle) {
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const void* chunk = retrieve(handle, programChunkKey, &size, &type, &flags);
    // A missing property or one of another type leaves the engine and the port flag untouched.
    if (!chunk || type != atomChunk) return LV2_STATE_ERR_NO_PROPERTY;
    engine->dispatch(effSetChunk, 1, static_cast<VstIntPtr>(size), const_cast<void*>(chunk));
    // Read by applyControlPorts in the next run; without it, ports that differ from lastControls
    // would overwrite the restored values.
    portsFollowChunk = true;
    return LV2_STATE_SUCCESS;
}
