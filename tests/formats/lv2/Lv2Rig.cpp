// Ports are connected once; each block the event buffer is forged anew, as hosts do per cycle.
#include "tests/formats/lv2/Lv2Rig.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/lv2/Lv2Uris.h"
#include "formats/lv2/PortLayout.h"
#include "tests/support/VoiceCopy.h"
#include "tests/support/VoiceLampCourse.h"

namespace {

// What lilv's port callbacks need: the rig's controls and the URID of a float.
struct PortAccess {
    // Borrowed for the length of one lilv call: save() and restore() keep this struct on their
    // stack.
    Lv2Rig* rig;
    LV2_URID atomFloat;
};

// The control port of this symbol, -1 for any other.
int controlIndexOf(const char* symbol) {
    // The symbol has to become a lilv node for the lookup and is freed straight after it, before
    // any return.
    LilvNode* name = lilv_new_string(bundleWorld(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(bundlePlugin(), name);
    lilv_node_free(name);
    if (!port) return -1;
    const std::uint32_t index = lilv_port_get_index(bundlePlugin(), port);
    // The constructor connects port i to control(i), so a control port's index is also its place
    // in the rig's row; audio, event, latency and lamp ports give -1.
    return lv2port::isParameter(index) ? static_cast<int>(index) : -1;
}

// Lilv calls this once per port while save() runs. The pointer returned goes straight into the
// rig's controls, so there is nothing to free; a port that is no control reports null with size
// and type 0.
const void* portValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
    auto* access = static_cast<PortAccess*>(user);
    const int index = controlIndexOf(symbol);
    *size = index < 0 ? 0 : sizeof(float);
    *type = index < 0 ? 0 : access->atomFloat;
    return index < 0 ? nullptr : &access->rig->control(index);
}

// The way back from portValue. A value is taken only as a float atom of exactly four bytes;
// anything else leaves the control as it was, and the instance sees a change at its next run.
void setPortValue(const char* symbol, void* user, const void* value, std::uint32_t size,
                  std::uint32_t type) {
    auto* access = static_cast<PortAccess*>(user);
    const int index = controlIndexOf(symbol);
    if (index >= 0 && size == sizeof(float) && type == access->atomFloat)
        access->rig->control(index) = *static_cast<const float*>(value);
}

// Channel messages of one data byte (program change, channel pressure) go as two bytes.
std::uint32_t messageSize(unsigned char status) {
    // The low four bits are the channel and must go before the comparison: 0xC5 becomes 0xC0 and
    // takes 2 bytes, 0x93 becomes 0x90 and takes 3.
    const unsigned char kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

// The forge on an empty event buffer, inside the sequence it holds.
void beginSequence(LV2_Atom_Forge& forge, LV2_Atom_Forge_Frame& sequence, LV2_URID_Map* map,
                   std::vector<std::uint64_t>& buffer) {
    // Setting the buffer again puts the forge back at its start, so each block overwrites the last
    // one's events. The size is in bytes, 8192 words of 8 making 65536, and the 64-bit words give
    // atoms the alignment they need.
    lv2_atom_forge_init(&forge, map);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(buffer.data()),
                              buffer.size() * sizeof(std::uint64_t));
    // Unit 0 means time stamps in frames. The forge keeps a pointer to `sequence`, so the caller's
    // frame must live until it is popped.
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
}

}  // namespace

LilvWorld* bundleWorld() {
    // Built on the first call and kept until the process ends, so the plug-in pointers and nodes
    // taken from it stay valid for every rig. The bundle URI needs its closing slash, as lilv
    // expects a directory.
    static LilvWorld* const world = [] {
        LilvWorld* made = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(made, nullptr, MARLUNE_LV2_BUNDLE "/");
        lilv_world_load_bundle(made, bundle);
        lilv_node_free(bundle);
        return made;
    }();
    return world;
}

const LilvPlugin* bundlePlugin() {
    LilvNode* uri = lilv_new_uri(bundleWorld(), lv2uri::kPlugin);
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(bundleWorld()), uri);
    // Only the lookup key is ours to free; the plug-in found belongs to the world.
    lilv_node_free(uri);
    return plugin;
}

// Either early return leaves `instance` null, which ready() reports and the destructor checks; the
// other methods need a ready rig.
Lv2Rig::Lv2Rig(double sampleRate) {
    const LilvPlugin* plugin = bundlePlugin();
    if (!plugin) return;
    const LV2_Feature* features[] = {urids.mapFeature(), urids.unmapFeature(), nullptr};
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (!instance) return;
    std::vector<float> defaults(lv2port::kCount);
    // Lilv writes one value per port, not per control, so the array must hold kCount entries. The
    // two nulls skip the minimums and maximums.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (int i = 0; i < kParamCount; ++i) {
        controls[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(i)];
        lilv_instance_connect_port(instance, static_cast<std::uint32_t>(i), &control(i));
    }
    // Four ports in a row from kModulatorLeft on: two inputs, then two outputs. The buffers get
    // their full size before connecting and are never resized, since the instance keeps their
    // addresses.
    for (std::uint32_t i = 0; i < 4; ++i) {
        audio[i].assign(kMaxBlock, 0.0f);
        lilv_instance_connect_port(instance, lv2port::kModulatorLeft + i, audio[i].data());
    }
    lilv_instance_connect_port(instance, lv2port::kEvents, eventBuffer.data());
    lilv_instance_connect_port(instance, lv2port::kLatency, &latencyPort);
    lilv_instance_connect_port(instance, lv2port::kVoiceLamp, &voiceLampPort);
}

Lv2Rig::~Lv2Rig() {
    if (!instance) return;
    if (active) lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

// From here on control(index) no longer reaches the instance, and neither does a preset's value
// for that port. `value` must outlive every later run.
void Lv2Rig::connectControl(int index, float* value) {
    lilv_instance_connect_port(instance, static_cast<std::uint32_t>(index), value);
}

void Lv2Rig::connectPort(std::uint32_t port, void* data) {
    lilv_instance_connect_port(instance, port, data);
}

void Lv2Rig::activate() {
    lilv_instance_activate(instance);
    active = true;
}

// Merges two streams in frame order, the plan's events and the positions due. It only fills the
// event buffer: run() must follow. `nextEvent` carries the place in the plan from block to block,
// so start it at 0 and forge the blocks in order.
void Lv2Rig::forgeBlock(const RenderPlan& plan, std::int64_t start, int frames, int positionEvery,
                        std::size_t& nextEvent) {
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence;
    beginSequence(forge, sequence, urids.mapFeatureData(), eventBuffer);
    const LV2_URID midi = urids.map(LV2_MIDI__MidiEvent);
    // The first multiple of positionEvery at or after start: for 512 and 300, 811 / 300 is 2,
    // giving 600; a start of 600 gives 600 itself. Without positions, INT64_MAX is never below the
    // block's end.
    std::int64_t position =
        positionEvery > 0 ? (start + positionEvery - 1) / positionEvery * positionEvery : INT64_MAX;
    const std::int64_t end = start + frames;
    for (;;) {
        const bool eventDue = nextEvent < plan.events.size() && plan.events[nextEvent].frame < end;
        const bool positionDue = position < end;
        if (!eventDue && !positionDue) break;
        // On a tie the position goes first, so the notes of that frame meet the new tempo. Taking
        // the earlier of the two also keeps the time stamps ascending, as a sequence requires.
        if (positionDue && (!eventDue || position <= plan.events[nextEvent].frame)) {
            const double seconds = static_cast<double>(position) / plan.sampleRate;
            const double beat = plan.tempo.quarterNotesAt(seconds);
            // Bars count from 0 with four quarter notes each: beat 9.5 lies in bar 2 at barBeat
            // 1.5.
            const double bar = std::floor(beat / 4.0);
            // Time stamps count from the block's start: position 600 in a block starting at 512 is
            // stamped 88, while the frame property below keeps the song's 600.
            lv2_atom_forge_frame_time(&forge, position - start);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_TIME__Position));
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__frame));
            lv2_atom_forge_long(&forge, position);
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
            lv2_atom_forge_float(&forge, 1.0f);
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
            lv2_atom_forge_float(&forge, static_cast<float>(plan.tempo.bpmAt(seconds)));
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerBar));
            lv2_atom_forge_float(&forge, 4.0f);
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatUnit));
            lv2_atom_forge_int(&forge, 4);
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__bar));
            lv2_atom_forge_long(&forge, static_cast<std::int64_t>(bar));
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__barBeat));
            lv2_atom_forge_float(&forge, static_cast<float>(beat - bar * 4.0));
            lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beat));
            lv2_atom_forge_double(&forge, beat);
            lv2_atom_forge_pop(&forge, &object);
            position += positionEvery;
            continue;
        }
        const RenderEvent& event = plan.events[nextEvent++];
        const std::uint32_t size = messageSize(event.bytes[0]);
        lv2_atom_forge_frame_time(&forge, event.frame - start);
        // The atom's header declares the size and the write supplies just as many bytes, padding
        // them to the next 64-bit boundary.
        lv2_atom_forge_atom(&forge, size, midi);
        lv2_atom_forge_write(&forge, event.bytes.data(), size);
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

void Lv2Rig::run(int frames) {
    lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
}

// Names no frame, bar or beat, so the instance learns a tempo and that time rolls, but no song
// position.
void Lv2Rig::runAtTempo(int frames, double bpm, bool asDouble,
                        const std::vector<std::array<unsigned char, 3>>& messages) {
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence;
    beginSequence(forge, sequence, urids.mapFeatureData(), eventBuffer);
    lv2_atom_forge_frame_time(&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
    lv2_atom_forge_float(&forge, 1.0f);
    lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
    // A double atom carries tempos beyond a float's range, such as 1e300; the float branch needs a
    // bpm that fits one.
    if (asDouble)
        lv2_atom_forge_double(&forge, bpm);
    else
        lv2_atom_forge_float(&forge, static_cast<float>(bpm));
    lv2_atom_forge_pop(&forge, &object);
    for (const auto& bytes : messages) {
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_atom(&forge, messageSize(bytes[0]), urids.map(LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&forge, bytes.data(), messageSize(bytes[0]));
    }
    lv2_atom_forge_pop(&forge, &sequence);
    run(frames);
}

void Lv2Rig::runVoiceLampBlock(int block) {
    // The input and the note come in this one block; the others write zeros, because the input
    // buffers keep what was last put there.
    const bool voiced = block == voice_lamp::kVoiceBlock;
    for (int c = 0; c < 2; ++c)
        std::fill_n(input(c), voice_lamp::kBlockFrames, voiced ? voice_lamp::kVoiceLevel : 0.0f);
    runAtTempo(voice_lamp::kBlockFrames, 120.0, false,
               voiced ? std::vector{voice_lamp::kMiddleC} : std::vector<std::array<unsigned char, 3>>{});
}

// The voice is kept by pointer, not copied, so it must outlive the renders. Filling the buffers
// also marks the side-chain as connected, which render() tests.
void Lv2Rig::connectSideChain(const InputAudio* voice) {
    sideChainVoice = voice;
    for (std::uint32_t c = 0; c < 2; ++c) {
        sideChain[c].assign(kMaxBlock, 0.0f);
        lilv_instance_connect_port(instance, lv2port::kSideChainLeft + c, sideChain[c].data());
    }
}

// blockSize must not exceed kMaxBlock, the length of the audio buffers. Each call plays the plan
// from its first event, but the instance keeps its state from earlier runs.
Channels Lv2Rig::render(const RenderPlan& plan, std::int64_t frames, int blockSize,
                        int positionEvery) {
    Channels out(2);
    const std::int64_t inputFrames =
        plan.input ? static_cast<std::int64_t>(plan.input->channels[0].size()) : 0;
    std::size_t nextEvent = 0;
    for (std::int64_t done = 0; done < frames;) {
        // The last block is cut to what remains: 1200 frames in blocks of 512 run as 512, 512 and
        // 176.
        const int n = static_cast<int>(std::min<std::int64_t>(blockSize, frames - done));
        for (std::size_t c = 0; c < 2; ++c) {
            // Cleared first, so frames past the input's end, or all of them when the plan has no
            // input, are silent instead of repeating the last block.
            std::fill(audio[c].begin(), audio[c].end(), 0.0f);
            for (int f = 0; f < n && done + f < inputFrames; ++f)
                audio[c][static_cast<std::size_t>(f)] =
                    plan.input->channels[c][static_cast<std::size_t>(done + f)];
        }
        if (!sideChain[0].empty())
            copyVoice(sideChainVoice, done, n, sideChain[0].data(), sideChain[1].data());
        forgeBlock(plan, done, n, positionEvery, nextEvent);
        run(n);
        for (std::size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), audio[2 + c].begin(), audio[2 + c].begin() + n);
        done += n;
    }
    return out;
}

// The port values come from the rig's controls through portValue. No directories are given, as the
// nulls show.
LilvState* Lv2Rig::save() {
    PortAccess ports{this, urids.map(LV2_ATOM__Float)};
    const LV2_Feature* features[] = {urids.mapFeature(), urids.unmapFeature(), nullptr};
    return lilv_state_new_from_instance(bundlePlugin(), instance, urids.mapFeatureData(), nullptr,
                                        nullptr, nullptr, nullptr, portValue, &ports,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
}

std::string Lv2Rig::stateText(const LilvState* state) {
    char* text = lilv_state_to_string(bundleWorld(), urids.mapFeatureData(),
                                      urids.unmapFeatureData(), state, "urn:test:state", nullptr);
    // Copied before lilv's own string is freed; a null result becomes an empty string.
    const std::string turtle = text ? text : "";
    lilv_free(text);
    return turtle;
}

LilvState* Lv2Rig::stateOf(const std::string& turtle) {
    return lilv_state_new_from_string(bundleWorld(), urids.mapFeatureData(), turtle.c_str());
}

// Without the callback lilv restores the instance's properties and leaves the rig's controls
// untouched.
void Lv2Rig::restore(const LilvState* state, bool withPortValues) {
    PortAccess ports{this, urids.map(LV2_ATOM__Float)};
    const LV2_Feature* features[] = {urids.mapFeature(), urids.unmapFeature(), nullptr};
    lilv_state_restore(state, instance, withPortValues ? setPortValue : nullptr, &ports, 0,
                       features);
}

bool Lv2Rig::loadPreset(int program) {
    LilvWorld* world = bundleWorld();
    const std::string uri = lv2uri::kPresetPrefix + std::to_string(program);
    LilvNode* preset = lilv_new_uri(world, uri.c_str());
    // The preset's own data must be loaded into the world before a state can be built from it.
    lilv_world_load_resource(world, preset);
    LilvState* state = lilv_state_new_from_world(world, urids.mapFeatureData(), preset);
    lilv_node_free(preset);
    if (!state) return false;
    restore(state, true);
    lilv_state_free(state);
    return true;
}
