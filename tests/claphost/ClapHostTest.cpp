// Marlune's CLAP build in clap-host, the CLAP project's reference host with a window, on a JACK
// server and an X server of the test's own: it loads the plug-in, registers its JACK ports, shows
// the editor inside its window, plays a chord that a MIDI client of ours holds, and ends when its
// window is closed. The cases run in this order on one run of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/DibDecoder.h"
#include "tests/claphost/ClapHostRun.h"
#include "tests/claphost/EmbeddedEditor.h"
#include "tests/claphost/JackPatchbay.h"
#include "tests/play/JackRig.h"
#include "tests/play/JackServer.h"
#include "tests/support/ScratchFolder.h"

namespace {

// What CTest counts as skipped.
constexpr int kSkipped = 77;
// Generous, since a loaded machine may be slow; the cases never rely on it being short.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr std::uint32_t kRate = JackServer::kRate;

constexpr int kEditorWidth = 720;
constexpr int kEditorHeight = 344;
// The editor's controls start at y 48: above them the window shows its background picture alone.
constexpr int kBareRows = 40;
// "MixCarVol", the dry carrier's level in the output: its knob's place in the editor, and the
// controller that moves it. At its default 0 the chord plays only through the vocoder, whose
// modulator is the host's audio input; clap-host feeds that none.
constexpr int kCarrierKnob[4] = {432, 272, 464, 304};
constexpr unsigned char kCarrierController = 89;

// clap-host's words for a plug-in that breaks the rules it checks.
constexpr const char* kComplaints[] = {"partially implemented", "Plugin called", "Plugin produced",
                                       "could not",             "could find",    "could embbed",
                                       "did return false",      "declared twice", "did change",
                                       "Failed to load",        "Unable to resolve"};

// The server's ports and those of the test's clients: everything else is the host's.
const std::vector<std::string> kOurClients = {"system", "player", "recorder", "patchbay"};

// The rows of the editor's background picture that show bare, as 0xRRGGBB.
std::vector<std::uint32_t> bareRowsOfTheBackground() {
    const std::vector<unsigned char> file = ScratchFolder::read(BACKGROUND_PICTURE);
    DecodedPicture picture;
    if (!decodeDib(file.data(), file.size(), picture) || picture.width != kEditorWidth ||
        picture.height != kEditorHeight)
        return {};
    std::vector<std::uint32_t> rows(picture.pixels.begin(),
                                    picture.pixels.begin() + kEditorWidth * kBareRows);
    for (std::uint32_t& pixel : rows) pixel &= 0xFFFFFF;
    return rows;
}

double peakOf(const std::vector<float>& sound, std::size_t from, std::size_t to) {
    double peak = 0.0;
    for (std::size_t i = from; i < std::min(to, sound.size()); ++i)
        peak = std::max(peak, std::fabs(static_cast<double>(sound[i])));
    return peak;
}

class ClapHostPlaysMarlune : public testing::Test {
protected:
    struct Session {
        JackServer server;
        JackPatchbay patchbay{server};
        ClapHostRun host{CLAP_HOST, MARLUNE_CLAP, server.name()};
        EmbeddedEditor editor{"clap-host"};
    };

    static void SetUpTestSuite() { session = std::make_unique<Session>(); }
    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(session->server.running()) << session->server.log();
        ASSERT_TRUE(session->patchbay.ready());
        ASSERT_TRUE(session->host.started());
        ASSERT_TRUE(session->editor.connected());
    }

    static std::vector<std::string> hostPorts(const char* type, unsigned long direction,
                                              std::size_t count) {
        return session->patchbay.waitForPorts(type, direction, kOurClients, count, kPatience);
    }

    static std::unique_ptr<Session> session;
};

std::unique_ptr<ClapHostPlaysMarlune::Session> ClapHostPlaysMarlune::session;

TEST_F(ClapHostPlaysMarlune, RegistersTwoAudioOutputsAndAMidiInput) {
    EXPECT_EQ(hostPorts(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 2).size(), 2u)
        << session->host.log();
    EXPECT_EQ(hostPorts(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 1).size(), 1u)
        << session->host.log();
}

TEST_F(ClapHostPlaysMarlune, ShowsTheEditorInsideItsWindow) {
    const std::vector<std::uint32_t> expected = bareRowsOfTheBackground();
    ASSERT_FALSE(expected.empty()) << "cannot read " << BACKGROUND_PICTURE;
    ASSERT_TRUE(session->editor.waitUntilShown(kEditorWidth, kEditorHeight, kPatience))
        << "no window of 720 x 344 inside clap-host's\n"
        << session->host.log();
    std::vector<std::uint32_t> shown;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
        shown = session->editor.pixels(0, 0, kEditorWidth, kBareRows);
        if (shown == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(shown.size(), expected.size()) << "the editor's window is not shown";
    // Counted, not listed: a failure names how many of the 28800 pixels are off.
    EXPECT_EQ(std::inner_product(shown.begin(), shown.end(), expected.begin(), 0, std::plus<>(),
                                 std::not_equal_to<>()),
              0);
}

// A chord held from the start, then the carrier's level turned up by its controller a second
// later: quiet before, clearly sounding after, and the knob turns on the screen.
TEST_F(ClapHostPlaysMarlune, PlaysAHeldChordFromItsMidiInput) {
    const std::vector<std::string> outputs =
        hostPorts(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 2);
    const std::vector<std::string> midiIn = hostPorts(JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 1);
    ASSERT_EQ(outputs.size(), 2u);
    ASSERT_EQ(midiIn.size(), 1u);
    ASSERT_TRUE(session->editor.waitUntilShown(kEditorWidth, kEditorHeight, kPatience));
    const auto knob = [] {
        return session->editor.pixels(kCarrierKnob[0], kCarrierKnob[1], kCarrierKnob[2],
                                      kCarrierKnob[3]);
    };
    const std::vector<std::uint32_t> knobBefore = knob();
    ASSERT_FALSE(knobBefore.empty());

    constexpr std::uint32_t kTurnUp = kRate;
    constexpr std::size_t kRecorded = kRate * 5 / 2;
    JackRig::Material material;
    for (unsigned char key : {60, 64, 67}) material.midi.push_back({0, {0x90, key, 100}});
    material.midi.push_back({kTurnUp, {0xB0, kCarrierController, 127}});
    material.recordFrames = kRecorded;
    JackRig rig(session->server, material);
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(session->patchbay.connect(JackRig::kMidiPort, midiIn[0]));
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(session->patchbay.connect(outputs[i], JackRig::kRecorderPorts[i]));
        // The host takes no audio in: the rig's voice, silent, goes to the server's speakers.
        ASSERT_TRUE(session->patchbay.connect(JackRig::kVoicePorts[i],
                                              "system:playback_" + std::to_string(i + 1)));
    }
    rig.start();
    ASSERT_TRUE(rig.waitUntilRecorded(kRecorded, kPatience)) << session->host.log();
    const std::array<std::vector<float>, 2>& recording = rig.stopAndTakeRecording();

    // The host hands MIDI on a period or two late; a quarter of a second clears that.
    constexpr std::size_t kSettled = kRate / 4;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel + 1));
        const double quiet = peakOf(recording[channel], kSettled, kTurnUp);
        const double loud = peakOf(recording[channel], kTurnUp + kSettled, kRecorded);
        // A silent modulator leaves the vocoder its envelope floor, 1e-4 (-80 dB).
        EXPECT_LT(quiet, 1e-3);
        EXPECT_GT(loud, 0.1);
    }

    std::vector<std::uint32_t> knobAfter = knob();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (knobAfter == knobBefore && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        knobAfter = knob();
    }
    EXPECT_TRUE(knobAfter != knobBefore) << "the carrier's knob shows the level it had";
}

TEST_F(ClapHostPlaysMarlune, EndsWhenItsWindowIsClosedWithNoComplaint) {
    ASSERT_TRUE(session->editor.waitUntilShown(kEditorWidth, kEditorHeight, kPatience));
    session->editor.askHostToClose();
    EXPECT_EQ(session->host.wait(kPatience), 0) << session->host.log();
    const std::string log = session->host.log();
    for (const char* complaint : kComplaints)
        EXPECT_EQ(log.find(complaint), std::string::npos) << log;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::filesystem::exists(CLAP_HOST)) {
        std::cout << "Skipped: clap-host is not at " << CLAP_HOST
                  << " (the folder is MARLUNE_VALIDATORS_DIR)\n";
        return kSkipped;
    }
    return RUN_ALL_TESTS();
}
