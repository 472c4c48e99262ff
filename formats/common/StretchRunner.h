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
                 std::uint32_t outputCount) {
        if (!inputs || !outputs || inputCount < 2 || outputCount < 2)
            return connectSome(inputs, inputCount, outputs, outputCount);
        // Stereo both ways, as hosts mostly give it.
        hostInputs[0] = inputs[0];
        hostInputs[1] = inputs[1];
        hostOutputs[0] = outputs[0];
        hostOutputs[1] = outputs[1];
        return connected();
    }
    // The longest piece a stretch of `frames` may be run in.
    std::int32_t pieceFrames(std::int32_t frames) const {
        return substituted && scratchLength < frames ? scratchLength : frames;
    }
    // Frames from..to of the block, no longer than one piece.
    void run(const EngineInstance& engine, VstEvents* events, std::int32_t from, std::int32_t to) {
        if (eventsToHand(events)) handEvents(engine, events, to - from);
        runAudio(engine, from, to - from);
    }
    // Events for the start of the next stretch, handed over with no audio after them.
    void handOver(const EngineInstance& engine, VstEvents* events);

private:
    bool connectSome(const float* const* inputs, std::uint32_t inputCount, float* const* outputs,
                     std::uint32_t outputCount);
    bool connected() {
        substituted = !hostInputs[0] || !hostInputs[1] || !hostOutputs[0] || !hostOutputs[1];
        return !substituted;
    }
    // The stretch's audio to processReplacing, on scratch where a host's channel is missing.
    void runAudio(const EngineInstance& engine, std::int32_t from, std::int32_t frames);
    void runStoodIn(const EngineInstance& engine, std::int32_t from, std::int32_t frames);
    // The events to effProcessEvents, which first dispatches what the engine still holds;
    // remembers whether it may hold some of these after `frames` more frames.
    void dispatchEvents(const EngineInstance& engine, VstEvents* events, std::int32_t frames) {
        if (eventsToHand(events)) handEvents(engine, events, frames);
    }
    bool eventsToHand(const VstEvents* events) const {
        return engineHoldsEvents || (events && events->numEvents > 0);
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
