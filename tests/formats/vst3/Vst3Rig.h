// One instance of the bundle's module driven as a VST3 host drives it: component and controller
// made by the factory, initialized with our host context and connected, the controller told the
// component's state, the processor set up and activated, then blocks with their events,
// parameter changes, transport and audio.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/vst3/interfaces/AudioProcessor.h"
#include "formats/vst3/interfaces/EditController.h"
#include "host/OfflineRenderer.h"
#include "tests/formats/vst3/ComPtr.h"
#include "tests/formats/vst3/HostServices.h"
#include "tests/formats/vst3/ProcessLists.h"
#include "tests/formats/vst3/RenderOptions.h"
#include "tests/formats/vst3/Vst3Module.h"

class Vst3Rig {
public:
    static constexpr int kMaxBlock = 4096;
    static constexpr double kRate = 44100.0;

    // ready() tells whether every step up to activation worked. The module is the bundle's, or
    // the one at modulePath.
    explicit Vst3Rig(double sampleRate = kRate, const std::string& modulePath = {});
    ~Vst3Rig();

    Vst3Rig(const Vst3Rig&) = delete;
    Vst3Rig& operator=(const Vst3Rig&) = delete;

    bool ready() const { return processor && controller; }
    vst3::IComponent& component() { return *componentObject; }
    vst3::IAudioProcessor& audio() { return *processor; }
    vst3::IEditController& edit() { return *controller; }
    ComponentHandler& handler() { return *componentHandler; }
    template <class I>
    ComPtr<I> editAs() const {
        return controller.as<I>();
    }
    template <class I>
    ComPtr<I> componentAs() const {
        return componentObject.as<I>();
    }

    // The next block's inputs, emptied once it has run; what the plug-in reported in it stays
    // in outputChanges until the next.
    EventList& events() { return *eventList; }
    ParameterChangeList& changes() { return *inputChanges; }
    ParameterChangeList& outputChanges() { return *reported; }
    // None: the block goes without a process context.
    std::optional<vst3::ProcessContext> context;

    // One block of `frames` over the modulator given (silence when null). Its output is in
    // output(0) and output(1). The output buffers are the input's when inPlace is set; `adjust`
    // may change the block's record before the processor gets it.
    vst3::tresult run(int frames, const float* const* modulator = nullptr, bool inPlace = false,
                      const std::function<void(vst3::ProcessData&)>& adjust = {});
    const float* output(int channel) const { return buffers[2 + channel].data(); }
    // Block `block` of the voice lamp's course (tests/support/VoiceLampCourse.h).
    vst3::tresult runVoiceLampBlock(int block);

    // The plan's first `frames` frames in the options' blocks, as a host playing back hands
    // them over: its notes as events, its controllers and pitch bend through the controller's
    // MIDI mapping, its tempo map as the process context, its input as the modulator, and the
    // options' changes as parameter changes at their frames.
    Channels render(const RenderPlan& plan, std::int64_t frames, const RenderOptions& options);
    // Set: render() passes a second input bus, the side-chain, carrying this voice (silence
    // where null).
    bool feedsSideChain = false;
    const InputAudio* sideChainVoice = nullptr;
    // Called by render() before each block with its first frame, once the plan's MIDI and the
    // options' changes are in: more for the block.
    std::function<void(std::int64_t start)> eachBlock;
    // The MIDI message as the host sends it in this block: notes into events(), the mapped
    // controllers into changes(). False for a message that goes neither way.
    bool send(std::int32_t offset, const std::array<unsigned char, 3>& bytes);

private:
    std::unique_ptr<Vst3Module> module;
    ComPtr<HostApplication> hostContext = ComPtr<HostApplication>::make();
    ComPtr<ComponentHandler> componentHandler = ComPtr<ComponentHandler>::make();
    ComPtr<EventList> eventList = ComPtr<EventList>::make();
    ComPtr<ParameterChangeList> inputChanges = ComPtr<ParameterChangeList>::make();
    ComPtr<ParameterChangeList> reported = ComPtr<ParameterChangeList>::make();
    ComPtr<vst3::IComponent> componentObject;
    ComPtr<vst3::IAudioProcessor> processor;
    ComPtr<vst3::IEditController> controller;
    ComPtr<vst3::IMidiMapping> mapping;
    std::vector<float> buffers[4];  // modulator left and right, output left and right
    std::vector<float> sideChain[2];
};

// A render context of a playing transport at this frame of the plan's tempo map.
vst3::ProcessContext playingAt(const RenderPlan& plan, std::int64_t frame);
