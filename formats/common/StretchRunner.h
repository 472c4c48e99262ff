// A host block run through the engine one stretch at a time, each stretch as a VST host hands
// over a block: its events to effProcessEvents, then its audio to processReplacing. A stretch
// without events skips effProcessEvents when the engine holds no event of an earlier one: with
// its queue empty, the call would change nothing. A channel
// the host does not give is silence in and a discard out, in scratch made off the audio path;
// a stretch that needs it runs in pieces no longer than the scratch. Allocates nothing once
// the scratch is made.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/common/EngineInstance.h"

class StretchRunner {
public:
    // Room for `frames` frames of each missing channel; false when memory runs out.
    bool reserve(std::int32_t frames);
    std::int32_t scratchFrames() const { return scratchLength; }

    // The block's stereo channels, any of them null; true when the host gave all four.
    bool connect(const float* const inputs[2], float* const outputs[2]) {
        return connect(inputs, 2, outputs, 2);
    }
    // The same from the host's first bus each way: its first `inputCount` and `outputCount`
    // channels (none where the bus array is null), any of them null.
    bool connect(const float* const* inputs, std::uint32_t inputCount, float* const* outputs,
                 std::uint32_t outputCount);
    // The longest piece a stretch of `frames` may be run in.
    std::int32_t pieceFrames(std::int32_t frames) const {
        return substituted && scratchLength < frames ? scratchLength : frames;
    }
    // Frames from..to of the block, no longer than one piece.
    void run(const EngineInstance& engine, VstEvents* events, std::int32_t from, std::int32_t to);
    // Events for the start of the next stretch, handed over with no audio after them.
    void handOver(const EngineInstance& engine, VstEvents* events);

private:
    // The channels of frames from..from+frames where a host's channel is missing.
    void standIn(float* inputs[2], float* outputs[2], std::int32_t from, std::int32_t frames);
    // The events to effProcessEvents, which first dispatches what the engine still holds;
    // remembers whether it may hold some of these after `frames` more frames.
    void dispatchEvents(const EngineInstance& engine, VstEvents* events, std::int32_t frames) {
        if (engineHoldsEvents || (events && events->numEvents > 0))
            handEvents(engine, events, frames);
    }
    void handEvents(const EngineInstance& engine, VstEvents* events, std::int32_t frames);

    const float* hostInputs[2] = {};
    float* hostOutputs[2] = {};
    bool substituted = false;
    // Silence, then the two discarded outputs, each scratchLength long.
    std::vector<float> scratch;
    std::int32_t scratchLength = 0;
    // The engine dispatches a queued event once its frames have run: it keeps those beyond the
    // audio that followed them for the next effProcessEvents.
    bool engineHoldsEvents = false;
};
