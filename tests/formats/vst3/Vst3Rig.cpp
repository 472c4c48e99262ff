// The order of calls follows what hosts do (initialize, controller, handler, connection, state,
// set-up, busses, activation) and their reverse on the way out.
#include "tests/formats/vst3/Vst3Rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "formats/vst3/ClassIds.h"
#include "formats/vst3/interfaces/Messages.h"
#include "tests/formats/vst3/MemoryStream.h"
#include "tests/support/VoiceCopy.h"
#include "tests/support/VoiceLampCourse.h"

using namespace vst3;

namespace {

// Joins or parts the two in both directions, since each side holds its own link to its peer. A
// successful queryInterface hands over a reference, so whatever was obtained is released again
// here, also when only a has a connection point; in that case nothing is connected.
void connect(FUnknown* a, FUnknown* b, bool join) {
    void* first = nullptr;
    void* second = nullptr;
    if (a->queryInterface(IConnectionPoint::iid.bytes, &first) != kResultOk) return;
    if (b->queryInterface(IConnectionPoint::iid.bytes, &second) == kResultOk) {
        auto* pointA = static_cast<IConnectionPoint*>(first);
        auto* pointB = static_cast<IConnectionPoint*>(second);
        if (join) {
            pointA->connect(pointB);
            pointB->connect(pointA);
        } else {
            pointA->disconnect(pointB);
            pointB->disconnect(pointA);
        }
        pointB->release();
    }
    static_cast<IConnectionPoint*>(first)->release();
}

}  // namespace

Vst3Rig::Vst3Rig(double sampleRate, const std::string& modulePath) {
    // Sized once to the largest block, so that run() can hand out plain pointers and output()
    // stays valid between blocks.
    for (auto& buffer : buffers) buffer.assign(kMaxBlock, 0.0f);
    for (auto& buffer : sideChain) buffer.assign(kMaxBlock, 0.0f);
    module = loadBuiltModule(modulePath);
    // An early return here or below leaves processor and controller null, which is what ready()
    // reports and what the destructor tests before it deactivates or disconnects.
    if (!module) return;
    componentObject = module->create<IComponent>(kProcessorUid);
    if (!componentObject || componentObject->initialize(hostContext.get()) != kResultOk) {
        ADD_FAILURE() << "no component";
        return;
    }
    // The component names its own controller class, so the rig pairs the two as a host does and
    // needs only the processor's ID beforehand.
    Uid controllerId{};
    componentObject->getControllerClassId(controllerId.bytes);
    ComPtr<IEditController> made = module->create<IEditController>(controllerId);
    if (!made || made->initialize(hostContext.get()) != kResultOk ||
        made->setComponentHandler(componentHandler.get()) != kResultOk) {
        ADD_FAILURE() << "no controller";
        return;
    }
    connect(componentObject.get(), made.get(), true);
    ComPtr<MemoryStream> state = ComPtr<MemoryStream>::make();
    componentObject->getState(state.get());
    // Writing the state left the stream's position at its end; the controller has to read from the
    // first byte.
    state->rewind();
    made->setComponentState(state.get());

    ComPtr<IAudioProcessor> audioProcessor = componentObject.as<IAudioProcessor>();
    ProcessSetup setup{kRealtime, kSample32, kMaxBlock, sampleRate};
    if (!audioProcessor || audioProcessor->setupProcessing(setup) != kResultOk) {
        ADD_FAILURE() << "no processor";
        return;
    }
    componentObject->activateBus(kEvent, kInput, 0, 1);
    componentObject->activateBus(kAudio, kInput, 0, 1);
    componentObject->activateBus(kAudio, kOutput, 0, 1);
    SpeakerArrangement stereoIn = SpeakerArr::kStereo, stereoOut = SpeakerArr::kStereo;
    audioProcessor->setBusArrangements(&stereoIn, 1, &stereoOut, 1);
    componentObject->setActive(1);
    audioProcessor->setProcessing(1);
    // The members are filled only after activation, so a non-null processor in the destructor
    // means there is something to deactivate. The mapping may stay null if the controller has
    // none; send() checks for that.
    mapping = made.as<IMidiMapping>();
    controller = std::move(made);
    processor = std::move(audioProcessor);
}

// Processing stops before the component is deactivated, and the two halves are disconnected before
// either is terminated. The interface pointers are dropped in the body, while the module is still
// loaded: it is the first member declared and therefore the last destroyed.
Vst3Rig::~Vst3Rig() {
    if (processor) {
        processor->setProcessing(0);
        componentObject->setActive(0);
    }
    if (controller) {
        connect(componentObject.get(), controller.get(), false);
        controller->setComponentHandler(nullptr);
        controller->terminate();
    }
    if (componentObject) componentObject->terminate();
    mapping.reset();
    controller.reset();
    processor.reset();
    componentObject.reset();
}

// Needs a ready rig, as the processor is used unchecked. The bus records and channel pointers live
// on the stack and are good for this one process call only.
tresult Vst3Rig::run(int frames, const float* const* modulator, bool inPlace,
                     const std::function<void(ProcessData&)>& adjust) {
    // The buffers hold kMaxBlock frames, so a request for 5000 runs 4096 and a negative one runs
    // 0.
    frames = std::clamp(frames, 0, kMaxBlock);
    float* in[2];
    float* out[2];
    for (int c = 0; c < 2; ++c) {
        out[c] = buffers[2 + c].data();
        // In place, the modulator is written into the output buffers themselves, and the processor
        // overwrites its own input.
        in[c] = inPlace ? out[c] : buffers[c].data();
        if (modulator)
            std::copy(modulator[c], modulator[c] + frames, in[c]);
        else
            std::fill(in[c], in[c] + frames, 0.0f);
    }
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = in;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = out;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = inputChanges.get();
    // Cleared before the call and not after it, so that a test can read the last block's reports
    // until the next run.
    reported->clear();
    data.outputParameterChanges = reported.get();
    data.inputEvents = eventList.get();
    data.processContext = context ? &*context : nullptr;
    // Comes last, so that adjust can override any field set above, even take the busses away for a
    // flush without buffers.
    if (adjust) adjust(data);
    const tresult result = processor->process(data);
    // Emptied whatever the result was, so a failed block's events are not played again in the next
    // one.
    eventList->clear();
    inputChanges->clear();
    return result;
}

tresult Vst3Rig::runVoiceLampBlock(int block) {
    const bool voiced = block == voice_lamp::kVoiceBlock;
    if (voiced) send(0, voice_lamp::kMiddleC);
    // Only the voiced block gets a note and a constant level, the same buffer serving left and
    // right; for the others the vector stays empty and run() is given null, which means silence.
    std::vector<float> voice(voiced ? voice_lamp::kBlockFrames : 0, voice_lamp::kVoiceLevel);
    const float* modulator[] = {voice.data(), voice.data()};
    return run(voice_lamp::kBlockFrames, voiced ? modulator : nullptr);
}

bool Vst3Rig::send(std::int32_t offset, const std::array<unsigned char, 3>& bytes) {
    const int status = bytes[0] & 0xF0;
    const int channel = bytes[0] & 0x0F;
    switch (status) {
    case 0x90:
        events().add(EventList::noteOn(offset, channel, bytes[1], bytes[2] / 127.0f));
        return true;
    case 0x80: events().add(EventList::noteOff(offset, channel, bytes[1])); return true;
    case 0xB0:
    case 0xE0: {
        // Pitch bend has no controller number in MIDI; VST3 gives it one of its own, so both kinds
        // go through the same mapping query.
        const CtrlNumber number = status == 0xB0 ? CtrlNumber{bytes[1]} : CtrlNumber{kPitchBend};
        ParamID id = 0;
        if (!mapping || mapping->getMidiControllerAssignment(0, static_cast<int16>(channel), number,
                                                             id) != kResultTrue)
            return false;
        // Controllers have 7 bits, so 40 becomes 40 / 127 = 0.315. Pitch bend has 14, low byte
        // first: bytes 0 and 64 give 8192 / 16383, just above 0.5.
        const ParamValue value =
            status == 0xB0 ? bytes[2] / 127.0 : (bytes[2] * 128 + bytes[1]) / 16383.0;
        changes().add(id, offset, value);
        return true;
    }
    default: return false;
    }
}

// Cuts the plan into blocks, the last one shorter: 1000 frames at a block size of 512 run as 512
// and 488. The block size must lie between 1 and kMaxBlock, because 0 would not advance and the
// buffers hold no more.
Channels Vst3Rig::render(const RenderPlan& plan, std::int64_t frames,
                         const RenderOptions& options) {
    Channels out(2);
    const std::int64_t inputFrames =
        plan.input ? static_cast<std::int64_t>(plan.input->channels[0].size()) : 0;
    std::vector<float> modulator[2] = {std::vector<float>(kMaxBlock),
                                       std::vector<float>(kMaxBlock)};
    std::size_t nextEvent = 0, nextChange = 0;
    for (std::int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<std::int64_t>(options.blockSize, frames - done));
        for (std::size_t c = 0; c < 2; ++c) {
            // Cleared for each block, so that past the end of the input silence follows instead of
            // the previous block's samples.
            std::fill(modulator[c].begin(), modulator[c].end(), 0.0f);
            for (int f = 0; f < n && done + f < inputFrames; ++f)
                modulator[c][static_cast<std::size_t>(f)] =
                    plan.input->channels[c][static_cast<std::size_t>(done + f)];
        }
        // Both cursors only move forward, so changes and events must be sorted by frame. Offsets
        // count from the block's start: frame 600 falls in the block starting at 512, at offset
        // 88.
        for (; nextChange < options.changes.size() && options.changes[nextChange].frame < done + n;
             ++nextChange) {
            const TimedChange& change = options.changes[nextChange];
            changes().add(change.id, static_cast<std::int32_t>(change.frame - done), change.value);
        }
        for (; nextEvent < plan.events.size() && plan.events[nextEvent].frame < done + n;
             ++nextEvent)
            send(static_cast<std::int32_t>(plan.events[nextEvent].frame - done),
                 plan.events[nextEvent].bytes);
        if (eachBlock) eachBlock(done);
        // Set anew for each block, replacing any context the caller had put in the rig.
        if (options.transport)
            context = playingAt(plan, done);
        else
            context.reset();
        const float* channels[2] = {modulator[0].data(), modulator[1].data()};
        float* side[2] = {sideChain[0].data(), sideChain[1].data()};
        copyVoice(sideChainVoice, done, n, side[0], side[1]);
        AudioBusBuffers busses[2] = {};
        // Keeps the main input as the first bus and adds the side-chain as the second. The
        // captured busses outlive the process call, since run() calls this before processing and
        // returns afterwards.
        const auto withSideChain = [&](ProcessData& data) {
            busses[0] = *data.inputs;
            busses[1].numChannels = 2;
            busses[1].channelBuffers32 = side;
            data.inputs = busses;
            data.numInputs = 2;
        };
        run(n, channels, options.inPlace,
            feedsSideChain ? std::function<void(ProcessData&)>(withSideChain) : nullptr);
        for (int c = 0; c < 2; ++c) {
            // Appended at once, because the next run() overwrites the output buffers.
            std::vector<float>& channel = out[static_cast<std::size_t>(c)];
            channel.insert(channel.end(), output(c), output(c) + n);
        }
        done += n;
    }
    return out;
}

ProcessContext playingAt(const RenderPlan& plan, std::int64_t frame) {
    const double seconds = static_cast<double>(frame) / plan.sampleRate;
    ProcessContext context{};
    // The flags tell the plug-in which optional fields to believe: here the tempo and the musical
    // position, both read from the plan's tempo map. At a steady 120 BPM, frame 44100 at 44100 Hz
    // is 1 second, or 2 quarter notes.
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                    ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = plan.sampleRate;
    context.projectTimeSamples = frame;
    context.projectTimeMusic = plan.tempo.quarterNotesAt(seconds);
    context.tempo = plan.tempo.bpmAt(seconds);
    return context;
}
