// One LV2 plug-in instance: the engine created as the VST entry creates it, its control ports
// set as a host's automation sets parameters, MIDI through the engine's event queue at the
// events' frames, the host's time:Position as its time information, and the current program's
// chunk as the instance's state. The latency port reports the vocoder's lag, the voice lamp's
// port the lamp's state for the window. The side-chain's ports, where connected, are heard mixed
// with the modulator's.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>

#include "formats/common/EngineEntry.h"
#include "formats/common/EngineLatency.h"
#include "formats/common/HostCallback.h"
#include "formats/common/StretchRunner.h"
#include "formats/common/FixedEventList.h"
#include "formats/lv2/PortLayout.h"
#include "formats/lv2/TransportClock.h"

class Lv2Instrument final : private HostCallback {
public:
    // Null without the host's URID map, or when the engine cannot be created.
    static std::unique_ptr<Lv2Instrument> create(double sampleRate,
                                                 const LV2_Feature* const* features);

    Lv2Instrument(const Lv2Instrument&) = delete;
    Lv2Instrument& operator=(const Lv2Instrument&) = delete;

    void connect(std::uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(std::uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    // The block size hosts of our VST build pass where the LV2 host names none.
    static constexpr std::int32_t kDefaultBlockSize = 4096;
    // The side-chain is mixed in scratch this long at most: a longer run hears the modulator's
    // inputs alone.
    static constexpr std::int32_t kMaxMixFrames = 8192;
    static constexpr float kLatencyFrames = kEngineLatencyFrames;

    Lv2Instrument(LV2_URID_Map& map, double sampleRate);
    // Automation from a mapped MIDI controller has no way back: LV2 input ports are the host's.
    const VstTimeInfo* timeNow() override { return clock.timeInfo(); }
    VstIntPtr rateNow() override { return static_cast<VstIntPtr>(rate); }
    VstIntPtr blockSizeNow() override { return blockSize; }

    // Whether the host connected every control port in one row, one float after the other, as
    // most hosts keep them.
    void findControlRow();
    void applyControlPorts();
    // The run's events, with the audio ports connected.
    void runConnected(std::uint32_t frames);
    // Frames from..to of this run as one VST block: its events, then its audio.
    void runStretch(std::uint32_t from, std::uint32_t to);

    LV2_URID midiEvent;
    LV2_URID atomObject;
    LV2_URID atomBlank;
    LV2_URID atomChunk;
    LV2_URID programChunkKey;
    double rate;
    std::int32_t blockSize = kDefaultBlockSize;
    TransportClock clock;
    FixedEventList events;
    StretchRunner runner;
    std::unique_ptr<EngineInstance> engine;

    const float* controls[kParamCount] = {};
    // The port values the engine was last given: a port is passed on only when it moves.
    float lastControls[kParamCount] = {};
    // The host's row of control ports, null when they are not one; found again after any port
    // is connected anew.
    const float* controlRow = nullptr;
    bool controlRowKnown = false;
    // Set by a restored chunk: the next run takes the ports as they stand without passing them
    // on, so ports the host leaves where they were do not undo the chunk.
    bool portsFollowChunk = false;
    const float* modulator[2] = {};
    const float* sideChain[2] = {};
    float* output[2] = {};
    const LV2_Atom_Sequence* eventPort = nullptr;
    float* latency = nullptr;
    float* voiceLamp = nullptr;
};
