// The block is cut only where a point falls, so a block without points reaches the engine
// whole, as a VST host's block does, and renders the same samples.
#include "formats/vst3/BlockProcessor.h"

#include <algorithm>
#include <cstdint>

#include "formats/vst3/ParameterIds.h"

namespace vst3 {

void BlockProcessor::process(const EngineInstance& instance, ProcessData& data, double sampleRate,
                             bool sideChainOn) {
    engine = &instance;
    output = data.outputParameterChanges;
    const int32 frames = std::max<int32>(data.numSamples, 0);
    // Controllers before notes of the same frame: they read the queues first.
    midi.start(frames);
    points.read(data.inputParameterChanges, frames, midi);
    midi.readEvents(data.inputEvents);
    midi.sort();
    time.begin(data.processContext, sampleRate);
    takeChannels(data, sideChainOn);

    int32 from = 0;
    for (int p = 0; p < points.size();) {
        const int32 at = points[p].offset;
        runStretch(from, at);
        from = at;
        for (; p < points.size() && points[p].offset == at; ++p) apply(points[p]);
    }
    runStretch(from, frames);
    if (frames == 0) {
        // No audio: the engine keeps the block's MIDI for the start of the next one.
        midi.fill(events, 0, 1);
        runner.handOver(*engine, events.list());
    }
    reportLamp();
    engine = nullptr;
    output = nullptr;
    stretchTime = nullptr;
}

void BlockProcessor::takeChannels(const ProcessData& data, bool sideChainOn) {
    const AudioBusBuffers* in = data.numInputs > 0 ? data.inputs : nullptr;
    const AudioBusBuffers* out = data.numOutputs > 0 ? data.outputs : nullptr;
    const auto channels = [](const AudioBusBuffers* bus) {
        return bus && bus->numChannels > 0 ? static_cast<std::uint32_t>(bus->numChannels) : 0u;
    };
    runner.connect(in ? in->channelBuffers32 : nullptr, channels(in),
                   out ? out->channelBuffers32 : nullptr, channels(out));
    if (sideChainOn && in && data.numInputs > 1)
        runner.connectSideChain(in[1].channelBuffers32, channels(&in[1]));
}

void BlockProcessor::runStretch(int32 from, int32 to) {
    const int32 piece = runner.pieceFrames(to - from);
    for (int32 start = from; start < to; start += piece) {
        const int32 end = std::min(to, start + piece);
        midi.fill(events, start, end);
        stretchStart = start;
        stretchTime = time.at(start);
        runner.run(*engine, events.list(), start, end);
    }
}

void BlockProcessor::apply(const ParameterPoint& point) {
    if (isEngineParam(point.id)) {
        // Clamped before it is narrowed, as the engine would clamp it: no float overflows.
        engine->setParameter(static_cast<VstInt32>(point.id),
                             static_cast<float>(std::clamp(point.value, 0.0, 1.0)));
        return;
    }
    const std::optional<int> program = programAt(point.value);
    if (!program) return;
    engine->dispatch(effSetProgram, 0, *program);
    // The program set every value: the host's controls follow.
    report(kProgramParamId, programValue(*program), point.offset);
    for (VstInt32 i = 0; i < kParamCount; ++i)
        report(static_cast<ParamID>(i), engine->getParameter(i), point.offset);
}

void BlockProcessor::engineAutomated(VstInt32 index) {
    if (engine && index >= 0 && index < kParamCount)
        report(static_cast<ParamID>(index), engine->getParameter(index), stretchStart);
}

// The controller's window shows what the host passes on to it; a block without a list for our
// changes leaves it to the next one.
void BlockProcessor::reportLamp() {
    const int32 state = engine->voiceLampState();
    if (state != lampReported.load(std::memory_order_relaxed) &&
        report(kVoiceParamId, voiceValue(state), 0))
        lampReported.store(state, std::memory_order_relaxed);
}

bool BlockProcessor::report(ParamID id, ParamValue value, int32 offset) {
    if (!output) return false;
    int32 queueIndex = 0;
    int32 pointIndex = 0;
    IParamValueQueue* queue = output->addParameterData(id, queueIndex);
    return queue && queue->addPoint(offset, value, pointIndex) == kResultOk;
}

}  // namespace vst3
