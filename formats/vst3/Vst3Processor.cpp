// The component's face to the host: busses, activation, set-up, state; the blocks themselves go
// to BlockProcessor.
#include "formats/vst3/Vst3Processor.h"

#include <cmath>
#include <cstring>

#include "formats/common/InstrumentTail.h"
#include "formats/vst3/ClassIds.h"
#include "formats/vst3/ProgramState.h"
#include "formats/vst3/Utf16Text.h"

namespace vst3 {

namespace {

constexpr int32 kMidiChannels = 16;

bool isBus(MediaType type, BusDirection dir, int32 index) {
    return index == 0 &&
           (type == kAudio ? dir == kInput || dir == kOutput : type == kEvent && dir == kInput);
}

}  // namespace

tresult PLUGIN_API Vst3Processor::initialize(FUnknown*) {
    if (engine) return kResultOk;
    if (!block.prepare()) return kOutOfMemory;
    engine = createEngineInstance(this);
    if (!engine) return kInternalError;
    engine->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    engine->dispatch(effSetBlockSize, 0, maxBlockSize);
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::terminate() {
    setActive(false);
    engine.reset();
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::getControllerClassId(TUID classId) {
    if (!classId) return kInvalidArgument;
    std::memcpy(classId, kControllerUid.bytes, sizeof kControllerUid.bytes);
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::setIoMode(IoMode) {
    return kNotImplemented;
}

int32 PLUGIN_API Vst3Processor::getBusCount(MediaType type, BusDirection dir) {
    return isBus(type, dir, 0) ? 1 : 0;
}

// The modulator is a main input: hosts feed a main bus as VST hosts feed the two inputs, where
// an auxiliary one is a side-chain left unconnected until the user routes it.
tresult PLUGIN_API Vst3Processor::getBusInfo(MediaType type, BusDirection dir, int32 index,
                                             BusInfo& bus) {
    if (!isBus(type, dir, index)) return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    if (type == kEvent) {
        bus.channelCount = kMidiChannels;
        copyUtf16("MIDI In", bus.name);
    } else {
        bus.channelCount = 2;
        copyUtf16(dir == kInput ? "Modulator" : "Output", bus.name);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

// Any bus may be switched; one switched off simply brings no buffers, and its place is silence.
tresult PLUGIN_API Vst3Processor::activateBus(MediaType type, BusDirection dir, int32 index,
                                              TBool) {
    return isBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Processor::setActive(TBool state) {
    const bool wanted = state != 0;
    if (!engine) return wanted ? kNotInitialized : kResultOk;
    if (wanted != active) engine->dispatch(effMainsChanged, 0, wanted ? 1 : 0);
    active = wanted;
    return kResultOk;
}

// Both run on the host's thread while the audio thread plays, as a VST host's chunk calls do:
// the engine stores each value at once and recomputes before its next sub-block.
tresult PLUGIN_API Vst3Processor::setState(IBStream* state) {
    return ProgramState::restore(engine.get(), state);
}

tresult PLUGIN_API Vst3Processor::getState(IBStream* state) {
    return ProgramState::save(engine.get(), state);
}

// Stereo in and out only: any other offer keeps ours.
tresult PLUGIN_API Vst3Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts) {
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs &&
                        inputs[0] == SpeakerArr::kStereo && outputs[0] == SpeakerArr::kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3Processor::getBusArrangement(BusDirection dir, int32 index,
                                                    SpeakerArrangement& arr) {
    if (!isBus(kAudio, dir, index)) return kInvalidArgument;
    arr = SpeakerArr::kStereo;
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Vst3Processor::setupProcessing(ProcessSetup& setup) {
    if (active) return kResultFalse;
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(std::isfinite(setup.sampleRate) && setup.sampleRate > 0.0)) return kInvalidArgument;
    sampleRate = setup.sampleRate;
    maxBlockSize = setup.maxSamplesPerBlock > 0 ? setup.maxSamplesPerBlock : kDefaultBlockSize;
    if (engine) {
        engine->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        engine->dispatch(effSetBlockSize, 0, maxBlockSize);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::setProcessing(TBool state) {
    if (engine) engine->dispatch(state ? effStartProcess : effStopProcess);
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::process(ProcessData& data) {
    if (!engine) return kNotInitialized;
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    if (data.processContext && (data.processContext->state & ProcessContext::kTempoValid))
        hostTempo.store(data.processContext->tempo, std::memory_order_relaxed);
    block.process(*engine, data, sampleRate);
    return kResultOk;
}

// As long as the voices and effects ring on at their settings now, so that a host may let the
// instrument rest once that much silence has followed the last input and note.
uint32 PLUGIN_API Vst3Processor::getTailSamples() {
    if (!engine) return kNoTail;
    return tailFrames(TailSettings::of(*engine), sampleRate,
                      hostTempo.load(std::memory_order_relaxed));
}

uint32 PLUGIN_API Vst3Processor::getProcessContextRequirements() {
    return kNeedProjectTimeMusic | kNeedBarPositionMusic | kNeedCycleMusic | kNeedTempo |
           kNeedTimeSignature | kNeedTransportState;
}

}  // namespace vst3
