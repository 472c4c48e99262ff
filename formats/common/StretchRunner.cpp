// The silence is laid anew for every piece, so nothing the engine leaves in it carries over.
#include "formats/common/StretchRunner.h"

#include <algorithm>
#include <new>

bool StretchRunner::reserve(std::int32_t frames) {
    const std::int32_t length = std::max<std::int32_t>(frames, 0);
    try {
        scratch.assign(3 * static_cast<std::size_t>(length), 0.0f);
    } catch (const std::bad_alloc&) {
        scratchLength = 0;
        return false;
    }
    scratchLength = length;
    return true;
}

bool StretchRunner::connectSome(const float* const* inputs, std::uint32_t inputCount,
                                float* const* outputs, std::uint32_t outputCount) {
    if (!inputs) inputCount = 0;
    if (!outputs) outputCount = 0;
    for (std::uint32_t c = 0; c < 2; ++c) {
        hostInputs[c] = c < inputCount ? inputs[c] : nullptr;
        hostOutputs[c] = c < outputCount ? outputs[c] : nullptr;
    }
    return connected();
}

void StretchRunner::runAudio(const EngineInstance& engine, std::int32_t from,
                             std::int32_t frames) {
    // Apart, so that the host's own channels go on with nothing kept across a call.
    if (substituted) {
        runStoodIn(engine, from, frames);
        return;
    }
    // The engine only reads its inputs, so a host's const buffers may be passed.
    float* inputs[2] = {const_cast<float*>(hostInputs[0]) + from,
                        const_cast<float*>(hostInputs[1]) + from};
    float* outputs[2] = {hostOutputs[0] + from, hostOutputs[1] + from};
    AEffect* effect = engine.effect();
    effect->processReplacing(effect, inputs, outputs, frames);
}

void StretchRunner::runStoodIn(const EngineInstance& engine, std::int32_t from,
                               std::int32_t frames) {
    float* silence = scratch.data();
    std::fill_n(silence, frames, 0.0f);
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        inputs[c] = hostInputs[c] ? const_cast<float*>(hostInputs[c]) + from : silence;
        outputs[c] = hostOutputs[c] ? hostOutputs[c] + from
                                    : scratch.data() + (1 + c) * static_cast<std::size_t>(scratchLength);
    }
    AEffect* effect = engine.effect();
    effect->processReplacing(effect, inputs, outputs, frames);
}

void StretchRunner::handOver(const EngineInstance& engine, VstEvents* events) {
    dispatchEvents(engine, events, 0);
}

void StretchRunner::handEvents(const EngineInstance& engine, VstEvents* events,
                               std::int32_t frames) {
    const VstInt32 count = events ? events->numEvents : 0;
    engine.dispatch(effProcessEvents, 0, 0, events);
    // No audio (frames of 0 or less) dispatches nothing, and an event is due once the frames
    // before it have run.
    engineHoldsEvents = false;
    for (VstInt32 i = 0; i < count && !engineHoldsEvents; ++i) {
        const VstEvent* event = events->events[i];
        engineHoldsEvents = event && (frames <= 0 || event->deltaFrames > frames);
    }
}
