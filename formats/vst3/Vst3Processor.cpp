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

// Audio input 1 is the side-chain.
int32 busCount(MediaType type, BusDirection dir) {
    if (type == kAudio) return dir == kInput ? 2 : dir == kOutput ? 1 : 0;
    return type == kEvent && dir == kInput ? 1 : 0;
}

bool isBus(MediaType type, BusDirection dir, int32 index) {
    return index >= 0 && index < busCount(type, dir);
}

bool isSideChain(MediaType type, BusDirection dir, int32 index) {
    return type == kAudio && dir == kInput && index == 1;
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
    return busCount(type, dir);
}

// The modulator is a main input: hosts feed a main bus as VST hosts feed the two inputs. The
// side-chain is an auxiliary one, off until the host switches it on, for hosts that feed an
// instrument's audio only through a side-chain.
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
    } else if (isSideChain(type, dir, index)) {
        bus.channelCount = 2;
        bus.busType = kAux;
        bus.flags = 0;
        copyUtf16("Sidechain", bus.name);
    } else {
        bus.channelCount = 2;
        copyUtf16(dir == kInput ? "Modulator" : "Output", bus.name);
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

// Any bus may be switched; a main one switched off simply brings no buffers, and its place is
// silence. The side-chain is read only while switched on.
tresult PLUGIN_API Vst3Processor::activateBus(MediaType type, BusDirection dir, int32 index,
                                              TBool state) {
    if (!isBus(type, dir, index)) return kInvalidArgument;
    if (isSideChain(type, dir, index)) sideChainOn.store(state != 0, std::memory_order_relaxed);
    return kResultOk;
}

tresult PLUGIN_API Vst3Processor::setActive(TBool state) {
    const bool wanted = state != 0;
    if (!engine) return wanted ? kNotInitialized : kResultOk;
    if (wanted != active) engine->dispatch(effMainsChanged, 0, wanted ? 1 : 0);
    if (wanted && !active) block.forgetLamp();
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

// Stereo in and out only, the side-chain's arrangement given or not: any other offer keeps ours.
tresult PLUGIN_API Vst3Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts) {
    if (!inputs || !outputs || numIns < 1 || numIns > busCount(kAudio, kInput) || numOuts != 1)
        return kResultFalse;
    bool stereo = outputs[0] == SpeakerArr::kStereo;
    for (int32 i = 0; i < numIns; ++i) stereo = stereo && inputs[i] == SpeakerArr::kStereo;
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
    block.process(*engine, data, sampleRate, sideChainOn.load(std::memory_order_relaxed));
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
