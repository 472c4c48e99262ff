// A host block run through the engine one stretch at a time, each stretch as a VST host hands
// over a block: its events to effProcessEvents, then its audio to processReplacing. A stretch
// without events skips effProcessEvents when the engine holds no event of an earlier one: with
// its queue empty, the call would change nothing. A channel
// the host does not give is silence in and a discard out, in scratch made off the audio path;
// a stretch that needs it runs in pieces no longer than the scratch. The modulator is the main
// input and the side-chain together: a side-chain channel the host gives is added to its main
// channel in scratch, or stands in for a missing one, and one it does not give is not read, so
// that a block without a side-chain reaches the engine as it always has. Allocates nothing once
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
    // channels (none where the bus array is null), any of them null. Either connect takes the
    // block without a side-chain until connectSideChain gives one.
    bool connect(const float* const* inputs, std::uint32_t inputCount, float* const* outputs,
                 std::uint32_t outputCount) {
        hostSides[0] = nullptr;
        hostSides[1] = nullptr;
        sideChained = false;
        if (!inputs || !outputs || inputCount < 2 || outputCount < 2)
            return connectSome(inputs, inputCount, outputs, outputCount);
        // Stereo both ways, as hosts mostly give it.
        hostInputs[0] = inputs[0];
        hostInputs[1] = inputs[1];
        hostOutputs[0] = outputs[0];
        hostOutputs[1] = outputs[1];
        return connected();
    }
    // The block's side-chain after connect: its first `count` channels (none where `channels`
    // is null), any of them null, each a channel the engine hears beside the main one.
    void connectSideChain(const float* const* channels, std::uint32_t count);
    // The longest piece a stretch of `frames` may be run in.
    std::int32_t pieceFrames(std::int32_t frames) const {
        return (substituted || sideChained) && scratchLength < frames ? scratchLength : frames;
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
    // Channel c of the modulator over the piece: the host's own where one of its two channels is
    // missing, else their sum in scratch.
    float* modulator(int c, std::int32_t from, std::int32_t frames);
    float* scratchChannel(int slot) {
        return scratch.data() + slot * static_cast<std::size_t>(scratchLength);
    }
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
    const float* hostSides[2] = {};
    float* hostOutputs[2] = {};
    bool substituted = false;
    bool sideChained = false;
    // Silence, the two discarded outputs, then the two mixed modulator channels, each
    // scratchLength long.
    std::vector<float> scratch;
    std::int32_t scratchLength = 0;
    // The engine dispatches a queued event once its frames have run: it keeps those beyond the
    // audio that followed them for the next effProcessEvents.
    bool engineHoldsEvents = false;
};
