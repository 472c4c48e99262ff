// The silence is laid anew for every piece, so nothing the engine leaves in it carries over.
#include "formats/common/StretchRunner.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kScratchChannels = 5;
constexpr int kSilence = 0;
constexpr int kDiscards = 1;
constexpr int kMixes = 3;

}  // namespace

bool StretchRunner::reserve(std::int32_t frames) {
    const std::int32_t length = std::max<std::int32_t>(frames, 0);
    try {
        scratch.assign(kScratchChannels * static_cast<std::size_t>(length), 0.0f);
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

void StretchRunner::connectSideChain(const float* const* channels, std::uint32_t count) {
    if (!channels) count = 0;
    for (std::uint32_t c = 0; c < 2; ++c) hostSides[c] = c < count ? channels[c] : nullptr;
    sideChained = hostSides[0] || hostSides[1];
}

void StretchRunner::runAudio(const EngineInstance& engine, std::int32_t from,
                             std::int32_t frames) {
    // Apart, so that the host's own channels go on with nothing kept across a call.
    if (substituted || sideChained) {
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
    if (substituted) std::fill_n(scratchChannel(kSilence), frames, 0.0f);
    float* inputs[2];
    float* outputs[2];
    for (int c = 0; c < 2; ++c) {
        inputs[c] = modulator(c, from, frames);
        outputs[c] = hostOutputs[c] ? hostOutputs[c] + from : scratchChannel(kDiscards + c);
    }
    AEffect* effect = engine.effect();
    effect->processReplacing(effect, inputs, outputs, frames);
}

float* StretchRunner::modulator(int c, std::int32_t from, std::int32_t frames) {
    const float* main = hostInputs[c] ? hostInputs[c] + from : nullptr;
    const float* side = hostSides[c] ? hostSides[c] + from : nullptr;
    // The engine only reads its inputs, so a host's const buffers may be passed.
    if (!side) return main ? const_cast<float*>(main) : scratchChannel(kSilence);
    if (!main) return const_cast<float*>(side);
    float* mix = scratchChannel(kMixes + c);
    // A silent side-chain sample leaves the main one's bits as they are, -0 included, so that
    // a host's silent buffer changes nothing the engine hears.
    for (std::int32_t i = 0; i < frames; ++i)
        mix[i] = side[i] == 0.0f ? main[i] : main[i] + side[i];
    return mix;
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
