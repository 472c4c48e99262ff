// One host block through the engine, as a VST host hands the engine its blocks: cut at the
// frames where parameter points fall, each stretch given its MIDI, its time and its audio, the
// points applied between stretches. What the engine changes itself (mapped MIDI controllers, a
// program change) goes back to the host as output parameter changes, and so does the voice
// lamp's state whenever it changes. Allocates nothing.
#pragma once

#include <atomic>

#include "formats/common/EngineInstance.h"
#include "formats/common/FixedEventList.h"
#include "formats/common/StretchRunner.h"
#include "formats/vst3/BlockMidi.h"
#include "formats/vst3/ContextTime.h"
#include "formats/vst3/ParameterPoints.h"
#include "formats/vst3/interfaces/AudioProcessor.h"

namespace vst3 {

class BlockProcessor {
public:
    // A stretch without the host's buffers runs in pieces of this many frames on our own.
    static constexpr int32 kScratchFrames = 1024;

    // The scratch for missing channels, off the audio path; false when memory runs out.
    bool prepare() { return runner.reserve(kScratchFrames); }
    // The side-chain, input bus 1, is read only where `sideChainOn`.
    void process(const EngineInstance& engine, ProcessData& data, double sampleRate,
                 bool sideChainOn);

    // The engine's host calls while a stretch runs: the stretch's time, and a parameter the
    // engine set, told to the host at the stretch's first frame.
    const VstTimeInfo* timeInfo() const { return stretchTime; }
    void engineAutomated(VstInt32 index);
    // Any thread: the next block reports the lamp's state even if it has not changed, as after
    // an activation.
    void forgetLamp() { lampReported.store(kNoLampReported, std::memory_order_relaxed); }

private:
    void takeChannels(const ProcessData& data, bool sideChainOn);
    void runStretch(int32 from, int32 to);
    void apply(const ParameterPoint& point);
    void reportLamp();
    bool report(ParamID id, ParamValue value, int32 offset);

    static constexpr int32 kNoLampReported = -1;

    BlockMidi midi;
    ParameterPoints points;
    FixedEventList events;
    ContextTime time;
    const EngineInstance* engine = nullptr;  // while a block runs
    IParameterChanges* output = nullptr;
    const VstTimeInfo* stretchTime = nullptr;
    int32 stretchStart = 0;
    StretchRunner runner;
    // The lamp's state as the host last heard it.
    std::atomic<int32> lampReported{kNoLampReported};
};

}  // namespace vst3
