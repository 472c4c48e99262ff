// Whatever a host sends in a block, the processor neither crashes nor hangs, its output stays
// finite and within the soft clip's range, and once the host behaves again the instrument plays
// again: events with keys, channels, offsets and velocities out of range, parameter values that
// are no numbers or far out of range, queues out of order, lists that claim more than they hold,
// blocks without samples or without buffers, a side-chain bus switched on with broken buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ParamDef.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/formats/vst3/Vst3Rig.h"

using namespace vst3;

namespace {

constexpr int kBlock = 512;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int32 kHuge = std::numeric_limits<int32>::max();
constexpr int kAnalog = 1;
constexpr int kUntouchedProgram = 3;  // no hostile value selects it

struct HostileCase {
    const char* name;
    std::function<void(Vst3Rig&)> fill;             // the block's events and changes
    std::function<void(ProcessData&)> adjust = {};  // and its record
    tresult result = kResultOk;
};

void everyValue(Vst3Rig& rig, ParamID id) {
    int32 offset = 0;
    for (const double value : {kNaN, kInfinity, -kInfinity, 1e300, -1e300, 2.0, -1.0})
        rig.changes().add(id, offset += 50, value);
}

void sideChainOn(Vst3Rig& rig) {
    rig.component().activateBus(kAudio, kInput, 1, 1);
}

// The block's input buses: the main one as it is, then a side-chain of `channels` channels on
// these pointers. Static, as the block's record outlives the adjustment.
void withSideChain(ProcessData& data, int32 channels, float** pointers) {
    static AudioBusBuffers busses[2];
    busses[0] = *data.inputs;
    busses[1] = AudioBusBuffers{};
    busses[1].numChannels = channels;
    busses[1].channelBuffers32 = pointers;
    data.inputs = busses;
    data.numInputs = 2;
}

float* sideChainSamples() {
    static std::vector<float> samples(kBlock, 0.25f);
    return samples.data();
}

const HostileCase kCases[] = {
    {"NotesOutOfRange",
     [](Vst3Rig& rig) {
         for (const auto& [channel, key] :
              {std::pair{0, 128}, {0, -1}, {0, 1000}, {16, 60}, {-3, 60}, {99, 200}})
             rig.events().add(EventList::noteOn(10, channel, key, 0.5f));
     }},
    {"OffsetsOutsideTheBlock",
     [](Vst3Rig& rig) {
         for (const int32 offset : {-100, kBlock, 1000000, kHuge, -kHuge})
             rig.events().add(EventList::noteOn(offset, 0, 60, 0.5f));
         rig.changes().add(param::Cutoff, -7, 0.1);
         rig.changes().add(param::Cutoff, kHuge, 0.2);
     }},
    {"VelocitiesThatAreNoNumbers",
     [](Vst3Rig& rig) {
         int key = 40;
         for (const double velocity : {kNaN, kInfinity, -kInfinity, 1e30, -1.0, 1e-9})
             rig.events().add(EventList::noteOn(20, 0, ++key, static_cast<float>(velocity)));
         rig.events().add(EventList::noteOff(30, 0, 70));  // never played
     }},
    {"EventsOfNoKnownKind",
     [](Vst3Rig& rig) {
         Event odd{};
         odd.type = 99;
         rig.events().add(odd);
         Event data{};
         data.type = Event::kDataEvent;
         data.data = {1000, DataEvent::kMidiSysEx, nullptr};
         rig.events().add(data);
         Event otherBus = EventList::noteOn(0, 0, 60, 0.5f);
         otherBus.busIndex = 3;
         rig.events().add(otherBus);
     }},
    {"ValuesThatAreNoNumbers",
     [](Vst3Rig& rig) {
         for (const ParamID id :
              {ParamID{param::Volume}, ParamID{param::Osc1Tun}, kProgramParam,
               kFirstControllerParam + 7, kPitchBendParam, ParamID{555}, ParamID{0xFFFFFFFF}})
             everyValue(rig, id);
     }},
    {"QueuesOutOfOrder",
     [](Vst3Rig& rig) {
         for (const int32 offset : {400, 10, 300, 300, 5, 511, 0})
             rig.changes().add(param::Volume, offset, offset / 511.0);
         for (const int32 offset : {200, 100})
             rig.changes().add(kFirstControllerParam + 57, offset, 0.5);
     }},
    {"ListsThatClaimMoreThanTheyHold",
     [](Vst3Rig& rig) {
         rig.events().add(EventList::noteOn(0, 0, 60, 0.5f));
         rig.events().claimCount(kHuge);
         rig.changes().add(param::Cutoff, 0, 0.5);
         rig.changes().queueOf(param::Cutoff)->claimCount(kHuge);
         rig.changes().claimCount(kHuge);
     }},
    {"ListsThatClaimLessThanNothing",
     [](Vst3Rig& rig) {
         rig.events().claimCount(-5);
         rig.changes().add(param::Cutoff, 0, 0.5);
         rig.changes().queueOf(param::Cutoff)->claimCount(-5);
         rig.changes().claimCount(-5);
     }},
    {"ACrowdedBlock",
     [](Vst3Rig& rig) {
         for (int i = 0; i < EventList::kCapacity; ++i)
             rig.events().add(EventList::noteOn(i % kBlock, 0, i % 128, 0.5f));
         for (ParamID id = 0; id < 68; ++id)
             for (int32 offset = 0; offset < PointQueue::kCapacity; ++offset)
                 rig.changes().add(id, offset, (offset % 7) / 7.0);
     }},
    {"NoSamples", [](Vst3Rig& rig) { rig.events().add(EventList::noteOn(0, 0, 60, 0.5f)); },
     [](ProcessData& data) { data.numSamples = 0; }},
    {"FewerThanNoSamples", [](Vst3Rig&) {}, [](ProcessData& data) { data.numSamples = -5; }},
    {"NoInputBus", [](Vst3Rig&) {},
     [](ProcessData& data) {
         data.numInputs = 0;
         data.inputs = nullptr;
     }},
    {"NoChannelsOnEitherBus", [](Vst3Rig&) {},
     [](ProcessData& data) {
         data.inputs->numChannels = 0;
         data.outputs->numChannels = 1;
     }},
    // Pointer arrays of one entry each, on the heap: a second channel's pointer is past them.
    {"OneChannelOnEachBus", [](Vst3Rig&) {},
     [](ProcessData& data) {
         static std::vector<float*> input(1), output(1);
         input[0] = data.inputs->channelBuffers32[0];
         output[0] = data.outputs->channelBuffers32[0];
         data.inputs->numChannels = data.outputs->numChannels = 1;
         data.inputs->channelBuffers32 = input.data();
         data.outputs->channelBuffers32 = output.data();
     }},
    {"NoChannelPointers", [](Vst3Rig&) {},
     [](ProcessData& data) {
         data.inputs->channelBuffers32 = nullptr;
         data.outputs->channelBuffers32[1] = nullptr;
     }},
    {"NoListsAtAll", [](Vst3Rig&) {},
     [](ProcessData& data) {
         data.inputEvents = nullptr;
         data.inputParameterChanges = nullptr;
         data.outputParameterChanges = nullptr;
     }},
    {"ASideChainWithoutPointers", sideChainOn,
     [](ProcessData& data) { withSideChain(data, 2, nullptr); }},
    {"ASideChainOfNullChannels", sideChainOn,
     [](ProcessData& data) {
         static float* none[2] = {};
         withSideChain(data, 2, none);
     }},
    // A pointer array of one entry, on the heap: a second channel's pointer is past it.
    {"ASideChainOfOneChannel", sideChainOn,
     [](ProcessData& data) {
         static std::vector<float*> one(1);
         one[0] = sideChainSamples();
         withSideChain(data, 1, one.data());
     }},
    {"ASideChainClaimingChannelsItHasNot", sideChainOn,
     [](ProcessData& data) {
         static float* two[2];
         two[0] = two[1] = sideChainSamples();
         withSideChain(data, -3, two);
         data.inputs[0].numChannels = 0;
     }},
    {"ASideChainBesideNoMainChannels", sideChainOn,
     [](ProcessData& data) {
         static float* two[2];
         two[0] = two[1] = sideChainSamples();
         withSideChain(data, 2, two);
         data.inputs[0].channelBuffers32 = nullptr;
     }},
    {"DoubleSamples", [](Vst3Rig&) {},
     [](ProcessData& data) { data.symbolicSampleSize = kSample64; }, kInvalidArgument},
};

class HostileBlock : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileBlock, LeavesTheInstrumentPlaying) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const HostileCase& hostile = GetParam();
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.changes().add(kProgramParam, 0, kAnalog / 15.0);
    rig.run(kBlock);

    // The hostile block twice: once on a fresh instance, once on one already playing.
    for (int round = 0; round < 2; ++round) {
        hostile.fill(rig);
        EXPECT_EQ(rig.run(kBlock, nullptr, false, hostile.adjust), hostile.result);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                ASSERT_TRUE(std::fabs(rig.output(c)[i]) <= 1.0f) << c << " " << i;
        rig.events().add(EventList::noteOn(0, 0, 48, 0.8f));
    }

    // Then the demo as a host plays it: whatever the hostile blocks set (into the programs they
    // played, the engine's edit buffers), on a program they left alone the voice is vocoded.
    rig.changes().add(kProgramParam, 0, kUntouchedProgram / 15.0);
    for (int i = 0; i < 128; ++i) rig.events().add(EventList::noteOff(0, 0, i));
    rig.run(kBlock);
    const Channels played = rig.render(demo->plan, 3 * 44100, {});
    float peak = 0.0f;
    for (const auto& channel : played)
        for (const float sample : channel) {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
        }
    EXPECT_GT(peak, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Vst3, HostileBlock, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
