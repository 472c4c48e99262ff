// The LV2 build as an LV2 host loads it, through lilv: the bundle found by its URI, one instance
// with every port on buffers of ours, blocks of MIDI and time:Position events, and the
// instance's state and presets.
#pragma once

#include <lilv/lilv.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ParamDef.h"
#include "host/OfflineRenderer.h"
#include "tests/formats/lv2/UridMap.h"

using Channels = std::vector<std::vector<float>>;

// The world with our bundle loaded, shared by every rig of the process.
LilvWorld* bundleWorld();
// Our plug-in in that world; null when the bundle does not describe it.
const LilvPlugin* bundlePlugin();

class Lv2Rig {
public:
    static constexpr int kMaxBlock = 4096;
    static constexpr double kRate = 44100.0;

    // Every control port at its default. ready() tells whether lilv made an instance.
    explicit Lv2Rig(double sampleRate = kRate);
    ~Lv2Rig();

    Lv2Rig(const Lv2Rig&) = delete;
    Lv2Rig& operator=(const Lv2Rig&) = delete;

    bool ready() const { return instance != nullptr; }
    float& control(int index) { return controls[static_cast<std::size_t>(index)]; }
    // The control port connected to `value` instead of the rig's row of them.
    void connectControl(int index, float* value);
    // Any port connected to a buffer of the caller's instead of the rig's own.
    void connectPort(std::uint32_t port, void* data);
    // The modulator of the next run, left or right; silence unless written.
    float* input(int channel) { return audio[channel].data(); }
    // The last run's output, left or right.
    const float* output(int channel) const { return audio[2 + channel].data(); }
    // The side-chain's ports connected to buffers of the rig's, which render() fills from this
    // voice (silence where null); unconnected until then.
    void connectSideChain(const InputAudio* voice);
    // The side-chain of the next run, left or right, once connected.
    float* sideChainInput(int channel) { return sideChain[channel].data(); }
    // What the instance last wrote to its latency port; -1 before it first ran.
    float latency() const { return latencyPort; }
    // What the instance last wrote to its voice lamp port; -1 before it first ran.
    float voiceLamp() const { return voiceLampPort; }
    void activate();

    // The plan's first `frames` frames in blocks of blockSize: its events at their frames and,
    // every positionEvery frames (none for 0), a time:Position from its tempo map, sent before
    // the MIDI of its frame.
    Channels render(const RenderPlan& plan, std::int64_t frames, int blockSize, int positionEvery);

    // One block of render's: the plan's events and positions in the frames start..start+frames
    // into the event buffer, then the instance run over them. Allocates nothing once every URI
    // it sends has been mapped.
    void forgeBlock(const RenderPlan& plan, std::int64_t start, int frames, int positionEvery,
                    std::size_t& nextEvent);
    void run(int frames);
    // One block whose events are, at frame 0, a time:Position rolling at speed 1 that gives only
    // its tempo, as a float atom or a double one, then these MIDI messages; the instance run
    // over them.
    void runAtTempo(int frames, double bpm, bool asDouble,
                    const std::vector<std::array<unsigned char, 3>>& messages = {});
    // Block `block` of the voice lamp's course (tests/support/VoiceLampCourse.h), at 120 BPM.
    void runVoiceLampBlock(int block);

    // The instance's state with the port values; the caller frees it with lilv_state_free.
    LilvState* save();
    // A state of this rig's instance as Turtle.
    std::string stateText(const LilvState* state);
    // The state such Turtle describes; null when lilv reads none. Freed with lilv_state_free.
    LilvState* stateOf(const std::string& turtle);
    // The state into the instance, with or without the port values it holds.
    void restore(const LilvState* state, bool withPortValues);
    // Factory program n as the host applies the preset; false when lilv finds none.
    bool loadPreset(int program);

private:
    UridMap urids;
    LilvInstance* instance = nullptr;
    bool active = false;
    std::vector<float> controls = std::vector<float>(kParamCount);
    float latencyPort = -1.0f;
    float voiceLampPort = -1.0f;
    std::vector<float> audio[4];  // modulator left and right, output left and right
    std::vector<float> sideChain[2];
    const InputAudio* sideChainVoice = nullptr;
    std::vector<std::uint64_t> eventBuffer = std::vector<std::uint64_t>(8192);
};
