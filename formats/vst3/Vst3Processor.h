// The component: the engine made through its VST 2.4 entry point and driven through its binary
// interface, with one MIDI input, the modulator's stereo input, a stereo side-chain heard mixed
// with it, and a stereo output. Its state is the program chunk.
#pragma once

#include <atomic>
#include <memory>

#include "formats/common/EngineEntry.h"
#include "formats/common/EngineLatency.h"
#include "formats/common/HostCallback.h"
#include "formats/vst3/BlockProcessor.h"
#include "formats/vst3/ComObject.h"
#include "formats/vst3/SilentConnectionPoint.h"
#include "formats/vst3/interfaces/AudioProcessor.h"

namespace vst3 {

class Vst3Processor final : public ComObject<IComponent, IAudioProcessor,
                                             IProcessContextRequirements, SilentConnectionPoint>,
                           private HostCallback {
public:
    static constexpr uint32 kLatencySamples = kEngineLatencyFrames;

    Vst3Processor() = default;

    // IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // IComponent
    tresult PLUGIN_API getControllerClassId(TUID classId) override;
    tresult PLUGIN_API setIoMode(IoMode mode) override;
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index,
                                  BusInfo& bus) override;
    tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index,
                                   TBool state) override;
    tresult PLUGIN_API setActive(TBool state) override;
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;

    // IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) override;
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                         SpeakerArrangement& arr) override;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 PLUGIN_API getLatencySamples() override { return kLatencySamples; }
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing(TBool state) override;
    tresult PLUGIN_API process(ProcessData& data) override;
    uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements
    uint32 PLUGIN_API getProcessContextRequirements() override;

private:
    ~Vst3Processor() override { terminate(); }

    // What the engine runs at until the host sets the processing up.
    static constexpr double kDefaultSampleRate = 44100.0;
    static constexpr int32 kDefaultBlockSize = 1024;

    const VstTimeInfo* timeNow() override { return block.timeInfo(); }
    VstIntPtr automated(VstInt32 index, float) override {
        block.engineAutomated(index);
        return 1;
    }
    VstIntPtr rateNow() override { return static_cast<VstIntPtr>(sampleRate); }
    VstIntPtr blockSizeNow() override { return maxBlockSize; }

    std::unique_ptr<EngineInstance> engine;
    BlockProcessor block;
    double sampleRate = kDefaultSampleRate;
    int32 maxBlockSize = kDefaultBlockSize;
    bool active = false;
    // Switched by the host from any thread, read by each block.
    std::atomic<bool> sideChainOn{false};
    // The tempo of the last block that gave one, for the tail's delay; none yet: 0.
    std::atomic<double> hostTempo{0.0};
};

}  // namespace vst3
