// HostedPlugin against the probe fixture: what it sends the plug-in, what it answers the
// plug-in's calls with, and what it records of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/HostedPlugin.h"
#include "tests/host/fixtures/ProbeProtocol.h"

namespace {

// Loads the probe fixture into a HostedPlugin and checks the traffic in both directions. For calls
// to the host, probeCalls hands the probe a ProbeHostCall through dispatch, and the host's answer
// comes back as the result of dispatch. For calls to the plug-in, a test uses HostedPlugin's
// methods and then reads what the probe recorded through probeState. Both helpers need plugin, so
// loadProbe has to run first: HostedPluginTest does this in SetUp, while the tests of
// HostedPluginAnswers and HostedPluginVersion call it themselves.
class ProbeHost {
protected:
    // Returns void because ASSERT_NE leaves the function with a plain return. The caller gets the
    // result through plugin.
    void loadProbe(const HostOptions& options = {}) {
        std::string error;
        plugin = HostedPlugin::load(PROBE_FIXTURE, error, options);
        ASSERT_NE(plugin, nullptr) << error;
    }

    // Has the probe make this call to the host and answers the host's answer.
    VstIntPtr probeCalls(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                         void* ptr = nullptr, float opt = 0) {
        ProbeHostCall call{opcode, index, value, ptr, opt};
        return plugin->dispatch(kProbeCallHost, 0, 0, &call);
    }

    ProbeState probeState() {
        // Starts zeroed, so a field the probe does not fill in reads as 0.
        ProbeState state{};
        plugin->dispatch(kProbeReadState, 0, 0, &state);
        return state;
    }

    // Null until loadProbe has succeeded.
    std::unique_ptr<HostedPlugin> plugin;
};

// Loads the probe with default options before each test, so every test starts with a fresh plug-in
// and empty records.
class HostedPluginTest : public ProbeHost, public ::testing::Test {
protected:
    void SetUp() override { loadProbe(); }
};

// One call and the answer expected for it; index and opt stay 0. name becomes the end of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct HostAnswer {
    const char* name;
    VstInt32 opcode;
    VstIntPtr value;
    const char* text;  // passed as ptr when set
    VstIntPtr expected;
};

// Asked after the host set 48000 Hz and 256 frames.
const HostAnswer kHostAnswers[] = {
    {"Version", audioMasterVersion, 0, nullptr, 2400},
    {"CurrentId", audioMasterCurrentId, 0, nullptr, kProbeUniqueId},
    {"SampleRate", audioMasterGetSampleRate, 0, nullptr, 48000},
    {"BlockSize", audioMasterGetBlockSize, 0, nullptr, 256},
    {"ProcessLevel", audioMasterGetCurrentProcessLevel, 0, nullptr, 0},
    {"CanDo", audioMasterCanDo, 0, "sendVstMidiEvent", 0},
    {"WantMidi", audioMasterWantMidi, 1, nullptr, 1},
    {"TimeWithoutInfo", audioMasterGetTime, kVstTempoValid, nullptr, 0},
    {"Idle", audioMasterIdle, 0, nullptr, 0},
    {"IOChanged", audioMasterIOChanged, 0, nullptr, 0},
    {"UpdateDisplay", audioMasterUpdateDisplay, 0, nullptr, 0},
    {"SizeWindow", audioMasterSizeWindow, 300, nullptr, 1},
    {"Unknown", 9999, 0, nullptr, 0},
};

class HostedPluginAnswers : public ProbeHost, public ::testing::TestWithParam<HostAnswer> {};

TEST_P(HostedPluginAnswers, AnswersThePluginsCall) {
    loadProbe();
    plugin->setSampleRate(48000.0f);
    plugin->setBlockSize(256);
    // ptr is not const, so the literal is copied into a string of its own, which lives until the
    // call has returned. Rows without text send a null ptr.
    std::string text = GetParam().text ? GetParam().text : "";
    void* ptr = GetParam().text ? text.data() : nullptr;
    EXPECT_EQ(probeCalls(GetParam().opcode, 0, GetParam().value, ptr), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Host, HostedPluginAnswers, ::testing::ValuesIn(kHostAnswers),
                         [](const auto& row) { return std::string(row.param.name); });

class HostedPluginVersion : public ProbeHost, public ::testing::TestWithParam<VstIntPtr> {};

// The calls made inside the entry point reach the host before it can set effect->user.
TEST_P(HostedPluginVersion, IsAnsweredDuringCreationAndAfter) {
    HostOptions options;
    // Has to be set before loading, because the probe asks for the version while it is being
    // created.
    options.hostVersion = GetParam();
    loadProbe(options);
    const ProbeState state = probeState();
    EXPECT_EQ(state.versionAtCreation, GetParam());
    // During creation the host has no effect to take an ID from and answers 0; the CurrentId row
    // above gets kProbeUniqueId once loading is done.
    EXPECT_EQ(state.currentIdAtCreation, 0);
    // No test code has set a rate yet, so this is the one the host starts with.
    EXPECT_EQ(state.sampleRateAtCreation, 44100);
    EXPECT_EQ(probeCalls(audioMasterVersion), GetParam());
}

// 2400 is also what the Version row gets with default options; the other two values show that the
// answer follows HostOptions.
INSTANTIATE_TEST_SUITE_P(Host, HostedPluginVersion, ::testing::Values(2400, 2300, 1));

TEST_F(HostedPluginTest, NamesItselfAsVendorAndProduct) {
    for (VstInt32 opcode : {audioMasterGetVendorString, audioMasterGetProductString}) {
        char text[256];
        // Leaves no zero byte in the buffer, so the comparison below depends on the host writing
        // the closing zero itself.
        std::memset(text, 'x', sizeof(text));
        EXPECT_EQ(probeCalls(opcode, 0, 0, text), 1) << opcode;
        EXPECT_STREQ(text, "Marlune host") << opcode;
    }
}

TEST_F(HostedPluginTest, RecordsAutomationEditsAndMidiRequestsInOrder) {
    probeCalls(audioMasterBeginEdit, 2);
    probeCalls(audioMasterAutomate, 2, 0, nullptr, 0.25f);
    probeCalls(audioMasterAutomate, 2, 0, nullptr, 0.5f);
    probeCalls(audioMasterEndEdit, 2);
    // This edit is begun but not ended, so beginEdits holds 2 and 0 while endEdits holds only 2:
    // the host records the calls without pairing them.
    probeCalls(audioMasterBeginEdit, 0);
    // Both requests are alike and both count, so wantMidiRequests is 2 rather than a yes or no.
    probeCalls(audioMasterWantMidi, 0, 1);
    probeCalls(audioMasterWantMidi, 0, 1);

    const std::vector<AutomationEvent> automations = plugin->automations();
    ASSERT_EQ(automations.size(), 2u);
    EXPECT_EQ(automations[0].index, 2);
    EXPECT_EQ(automations[0].value, 0.25f);
    EXPECT_EQ(automations[1].index, 2);
    EXPECT_EQ(automations[1].value, 0.5f);
    EXPECT_EQ(plugin->beginEdits(), (std::vector<VstInt32>{2, 0}));
    EXPECT_EQ(plugin->endEdits(), (std::vector<VstInt32>{2}));
    EXPECT_EQ(plugin->wantMidiRequests(), 2);
}

// A call from a thread of the plug-in's own finds the host through effect->user alone.
TEST_F(HostedPluginTest, RecordsCallsFromAnotherThread) {
    // The worker sends automations while this thread sends begin edits, so the host records from
    // two threads at once. A lost entry would leave one of the lists short of 100.
    std::thread worker([this] {
        for (int i = 0; i < 100; ++i) probeCalls(audioMasterAutomate, i, 0, nullptr, 0.5f);
    });
    for (int i = 0; i < 100; ++i) probeCalls(audioMasterBeginEdit, i);
    // The lists are read only after the join, when the worker's last call has been answered.
    worker.join();
    EXPECT_EQ(plugin->automations().size(), 100u);
    // Automations come from the worker alone, so they keep its order and the last one has index
    // 99.
    EXPECT_EQ(plugin->automations().back().index, 99);
    EXPECT_EQ(plugin->beginEdits().size(), 100u);
}

TEST_F(HostedPluginTest, AnswersGetTimeWithTheRecordSetAndCountsTheRequests) {
    VstTimeInfo info{};
    info.samplePos = 1024;
    info.sampleRate = 44100;
    info.ppqPos = 4.5;
    info.tempo = 133;
    info.timeSigNumerator = 7;
    info.timeSigDenominator = 8;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    plugin->setTimeInfo(info);

    // Asks for two of the four kinds of data in the record. The answer still carries all of
    // info.flags: the request does not filter the record, it is only noted in lastTimeInfoFlags.
    const VstIntPtr wanted = kVstPpqPosValid | kVstTempoValid;
    // The host's answer is an address carried in an integer, hence the cast; 0 means that there is
    // no time info.
    const auto* answer =
        reinterpret_cast<const VstTimeInfo*>(probeCalls(audioMasterGetTime, 0, wanted));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->samplePos, 1024);
    EXPECT_EQ(answer->ppqPos, 4.5);
    EXPECT_EQ(answer->tempo, 133);
    EXPECT_EQ(answer->timeSigNumerator, 7);
    EXPECT_EQ(answer->timeSigDenominator, 8);
    EXPECT_EQ(answer->flags, info.flags);
    EXPECT_EQ(plugin->lastTimeInfoFlags(), wanted);

    // Takes the record away. The next request is answered with 0, yet its flags are noted and it
    // counts as the second one.
    plugin->setTimeInfo(std::nullopt);
    EXPECT_EQ(probeCalls(audioMasterGetTime, 0, kVstBarsValid), 0);
    EXPECT_EQ(plugin->lastTimeInfoFlags(), kVstBarsValid);
    EXPECT_EQ(plugin->timeInfoRequests(), 2);
}

TEST_F(HostedPluginTest, SendsEveryEventOfALongerListThanVstEventsDeclares) {
    // VstEvents declares an array of two event pointers, so five events need a larger block than
    // the struct itself. Two of them share frame 17, which makes the comparison by position check
    // their order within one frame too.
    const std::vector<VstMidiEvent> events = {
        HostedPlugin::midiEvent(0, 0x90, 60, 100), HostedPlugin::midiEvent(17, 0xB0, 1, 64),
        HostedPlugin::midiEvent(17, 0xE0, 0, 0x40), HostedPlugin::midiEvent(200, 0x80, 60, 0),
        HostedPlugin::midiEvent(255, 0xC3, 5, 0)};
    plugin->sendEvents(events);

    const ProbeState state = probeState();
    EXPECT_EQ(state.eventLists, 1);
    // Stops here on a wrong count, since the loop below reads that many entries of lastEvents.
    ASSERT_EQ(state.lastEventCount, 5);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(state.lastEvents[i].deltaFrames, events[i].deltaFrames) << i;
        EXPECT_EQ(std::memcmp(state.lastEvents[i].midiData, events[i].midiData, 4), 0) << i;
    }

    plugin->sendEvents({HostedPlugin::midiEvent(3, 0x91, 64, 1)});
    // An empty list is sent as well: it raises eventLists to 3 and leaves lastEventCount at 0.
    plugin->sendEvents({});
    EXPECT_EQ(probeState().eventLists, 3);
    EXPECT_EQ(probeState().lastEventCount, 0);
}

struct MidiEventCase {
    int deltaFrames;
    unsigned char status, data1, data2;
};

class HostedPluginMidiEvent : public ::testing::TestWithParam<MidiEventCase> {};

// Needs no plug-in, because midiEvent is static and builds the record from its arguments alone.
TEST_P(HostedPluginMidiEvent, FillsTheRecordAsTheInterfaceDefinesIt) {
    const MidiEventCase& c = GetParam();
    const VstMidiEvent event = HostedPlugin::midiEvent(c.deltaFrames, c.status, c.data1, c.data2);
    EXPECT_EQ(event.type, kVstMidiType);
    EXPECT_EQ(event.byteSize, 32);
    EXPECT_EQ(event.deltaFrames, c.deltaFrames);
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(event.noteLength, 0);
    EXPECT_EQ(event.noteOffset, 0);
    // midiData holds char, which may be signed: 0x90 would then read as -112 and not equal the
    // status 144 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(event.midiData[0]), c.status);
    EXPECT_EQ(static_cast<unsigned char>(event.midiData[1]), c.data1);
    EXPECT_EQ(static_cast<unsigned char>(event.midiData[2]), c.data2);
    EXPECT_EQ(event.midiData[3], 0);
    EXPECT_EQ(event.detune, 0);
    EXPECT_EQ(event.noteOffVelocity, 0);
}

// The last row has data bytes above 127, beyond what MIDI allows, so it passes only if midiEvent
// stores the bytes unmasked.
INSTANTIATE_TEST_SUITE_P(Host, HostedPluginMidiEvent,
                         ::testing::Values(MidiEventCase{0, 0x90, 60, 127},
                                           MidiEventCase{1023, 0x8F, 127, 0},
                                           MidiEventCase{5, 0xFF, 0xFF, 0xFF}));

TEST_F(HostedPluginTest, ProcessesThroughProcessReplacing) {
    constexpr int kFrames = 64;
    std::vector<float> in[2], out[2];
    for (int channel = 0; channel < 2; ++channel) {
        in[channel].resize(kFrames);
        // Expected outputs are 0 or more, so a sample that was never written stands out. Adding to
        // the buffer instead of replacing it would show too: frame 10 of channel 0 would give 20 -
        // 100 = -80.
        out[channel].assign(kFrames, -100.0f);
        // The channels differ in input and in the offset the probe adds, so swapping them fails:
        // at frame 10 channel 0 turns 10 into 20, and channel 1 turns 20 into 41.
        for (int i = 0; i < kFrames; ++i) in[channel][i] = static_cast<float>(i * (channel + 1));
    }
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    plugin->process(inputs, outputs, kFrames);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < kFrames; ++i)
            ASSERT_EQ(out[channel][i], in[channel][i] * 2.0f + static_cast<float>(channel))
                << channel << ' ' << i;
}

TEST_F(HostedPluginTest, SendsStateChanges) {
    plugin->open();
    plugin->setSampleRate(96000.0f);
    plugin->setBlockSize(333);
    plugin->resume();
    ProbeState state = probeState();
    EXPECT_EQ(state.opens, 1);
    EXPECT_EQ(state.sampleRate, 96000.0f);
    EXPECT_EQ(state.blockSize, 333);
    EXPECT_EQ(state.mains, 1);
    // state is a copy taken before this call, so the probe has to be read again to see mains fall
    // to 0.
    plugin->suspend();
    EXPECT_EQ(probeState().mains, 0);
}

TEST_F(HostedPluginTest, ReadsParameters) {
    const char* const names[] = {"Gain", "Tone", "Mix"};
    const char* const labels[] = {"dB", "", "%"};
    const char* const displays[] = {"0.000", "0.250", "1.000"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plugin->paramName(i), names[i]);
        EXPECT_EQ(plugin->paramLabel(i), labels[i]);
        EXPECT_EQ(plugin->paramDisplay(i), displays[i]);
    }
    plugin->setParameter(1, 0.625f);
    // 0.625 is exact in binary, so the float can be compared for equality and its three-digit text
    // needs no rounding.
    EXPECT_EQ(plugin->getParameter(1), 0.625f);
    EXPECT_EQ(plugin->paramDisplay(1), "0.625");
    // Index 3 is one past the last parameter and gives an empty text.
    EXPECT_EQ(plugin->paramName(3), "");
}

// The probe records the length of the text it was sent.
TEST_F(HostedPluginTest, RenamesTheCurrentProgramWithinTheInterfacesLimit) {
    // setProgramName acts on the current program, so program 1 is selected first; program 0 must
    // keep its name.
    plugin->setProgram(1);
    plugin->setProgramName("Renamed");
    EXPECT_EQ(plugin->programName(), "Renamed");
    EXPECT_EQ(plugin->programNameIndexed(0), "First");
    plugin->setProgramName(std::string(40, 'n'));
    // The length is what reached the probe, so it is the host that cuts 40 letters to 23, which
    // with the closing zero fill the 24 bytes the interface allows.
    EXPECT_EQ(probeState().lastProgramNameLength, 23u);
    EXPECT_EQ(plugin->programName(), std::string(23, 'n'));
}

TEST_F(HostedPluginTest, ReadsProgramsAndIdentity) {
    EXPECT_EQ(plugin->program(), 0);
    EXPECT_EQ(plugin->programName(), "First");
    plugin->setProgram(1);
    EXPECT_EQ(plugin->program(), 1);
    EXPECT_EQ(plugin->programName(), "Second");
    EXPECT_EQ(plugin->programNameIndexed(0), "First");
    EXPECT_EQ(plugin->programNameIndexed(1), "Second");
    // There are two programs, so index 2 is out of range and gives an empty text.
    EXPECT_EQ(plugin->programNameIndexed(2), "");
    EXPECT_EQ(plugin->effectName(), "Probe");
    EXPECT_EQ(plugin->vendorString(), "Fixture Works");
    EXPECT_EQ(plugin->productString(), "Probe Product");
    // By the interface's convention 1 means yes, -1 means no and 0 means that the plug-in does not
    // know.
    EXPECT_EQ(plugin->canDo("receiveVstMidiEvent"), 1);
    EXPECT_EQ(plugin->canDo("sendVstMidiEvent"), -1);
    EXPECT_EQ(plugin->effect()->uniqueID, kProbeUniqueId);
    EXPECT_EQ(plugin->effect()->user, plugin.get());
}

}  // namespace
