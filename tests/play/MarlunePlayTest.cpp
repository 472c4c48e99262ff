// marlune play on a JACK server of the test's own: our clients play a voice and MIDI into it and
// record what it plays, which is held against the offline render of the same material; the time
// a timebase master gives; the period changing under it; the sound kept from run to run; and the
// ways a run can go wrong.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/StateFile.h"
#include "host/HostedPlugin.h"
#include "io/AudioFileReader.h"
#include "tests/cli/RenderProbeRun.h"
#include "tests/host/fixtures/RenderProbe.h"
#include "tests/play/JackRig.h"
#include "tests/play/JackServer.h"
#include "tests/play/MarluneRun.h"
#include "tests/play/MidiAtFrames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRate = JackServer::kRate;
constexpr auto kRecordPatience = std::chrono::seconds(30);
constexpr const char* kReady = "Playing as JACK client";
constexpr int kTerminated = 128 + SIGTERM;

// The demo's voice at the server's rate, as the render reads it.
std::vector<float> demoVoice() {
    std::string error;
    const std::optional<InputAudio> voice = AudioFileReader::read(DEMO_VOICE, kRate, error);
    return voice ? voice->channels[0] : std::vector<float>{};
}

// Every connection marlune makes is to the rig.
std::vector<std::string> rigConnections() {
    return {"--input",  JackRig::kVoicePorts[0],    "--input",  JackRig::kVoicePorts[1],
            "--output", JackRig::kRecorderPorts[0], "--output", JackRig::kRecorderPorts[1],
            "--midi",   JackRig::kMidiPort};
}

std::vector<std::string> playArguments(std::vector<std::string> options) {
    std::vector<std::string> words{"play", "--no-editor"};
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

struct ExitReport {
    std::uint64_t frames = 0;
    int xruns = -1;
};

// "Played 4.500 s (198400 frames), 0 xruns"
std::optional<ExitReport> exitReport(const std::string& out) {
    std::smatch match;
    const std::regex report(R"(Played [0-9.]+ s \((\d+) frames\), (\d+) xruns?)");
    if (!std::regex_search(out, match, report)) return std::nullopt;
    return ExitReport{std::stoull(match[1]), std::stoi(match[2])};
}

std::string statePath(const ScratchFolder& folder) {
    return (folder.path() / "marlune" / "standalone.fxb").string();
}

// A plug-in given the state a run kept in folder; null, with the reason printed, when it cannot
// be restored.
std::unique_ptr<HostedPlugin> keptSound(const ScratchFolder& folder) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
    if (plugin) {
        plugin->open();
        if (restoreState(*plugin, statePath(folder), error)) return plugin;
    }
    ADD_FAILURE() << error;
    return nullptr;
}

// Notes, controllers, pitch bends and a program change, at frames inside periods of 256, in
// the four seconds compared; the chord of the last three is held to the end.
constexpr std::uint32_t kCompared = 4 * kRate;
constexpr std::uint32_t kBeyond = kRate / 2;
const std::vector<TimedMidi> kMaterial = {
    {300, {0x90, 48, 100}},    {301, {0x90, 55, 90}},       {777, {0xB0, 89, 50}},  // MixCarVol
    {5000, {0x90, 60, 110}},   {10000, {0xE0, 0x00, 0x50}}, {20000, {0xB0, 57, 70}},  // Cutoff
    {30011, {0xC0, 5}},        {44100, {0x80, 55, 0}},      {60000, {0x90, 67, 80}},
    {88200, {0xB0, 57, 110}},  {100000, {0xE0, 0x00, 0x40}}, {120000, {0x80, 60, 0}},
    {120000, {0x90, 64, 100}}, {150001, {0xB0, 58, 30}},    // Reso
};

// What the plug-in never sees: SysEx, a clock, a note cut short. The render has none of them.
std::vector<TimedMidi> withMessagesToSkip(std::vector<TimedMidi> midi) {
    midi.insert(midi.end(), {{15000, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                             {15001, {0xF8}},
                             {15002, {0x90, 62}}});
    std::stable_sort(midi.begin(), midi.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.frame < b.frame; });
    return midi;
}

// The recording, once aligned, is the render to the bit. Both paths run the plug-in in blocks of
// 256 frames and give each event the same offset in its block; what the live plug-in ran before
// the material (silence, in whole periods) the render runs too, as leading silence. So nothing
// differs and the tolerance is zero. The exit report says how much went through the plug-in,
// the recording where that ended: the difference is the silence before the material.
TEST(MarlunePlay, PlaysWhatTheOfflineRenderRendersToTheBit) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const std::vector<float> voice = demoVoice();
    ASSERT_GT(voice.size(), kCompared + kBeyond);
    JackRig rig(server, {voice, withMessagesToSkip(kMaterial), 0, kCompared + kRate});
    ASSERT_TRUE(rig.ready());
    const ScratchFolder folder;
    std::vector<std::string> options = rigConnections();
    options.insert(options.end(), {"--program", "6"});  // WetTone: delay, chorus and reverb
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments(options));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    rig.start();
    ASSERT_TRUE(rig.waitUntilRecorded(kCompared + kRate / 2, kRecordPatience));
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();
    const std::array<std::vector<float>, 2>& recording = rig.stopAndTakeRecording();

    // At a period of 256 the dummy backend keeps time without a miss.
    const std::optional<ExitReport> report = exitReport(play.out());
    ASSERT_TRUE(report) << play.out();
    EXPECT_EQ(report->xruns, 0) << play.out();

    const std::uint64_t end = rig.soundingUntil();
    ASSERT_GE(end, kCompared);
    ASSERT_GE(report->frames, end);
    const std::uint64_t lead = report->frames - end;
    ASSERT_EQ(lead % JackServer::kPeriod, 0u) << lead;

    // On past the frames compared, so that the render's blocks there are whole ones as well.
    std::vector<float> input(lead, 0.0f);
    input.insert(input.end(), voice.begin(), voice.begin() + kCompared + kBeyond);
    writeSound(folder.path() / "voice.wav", kRate, {input});
    const fs::path midi =
        folder.write("material.mid", midiFileAtFrames(kMaterial, static_cast<std::uint32_t>(lead)));
    const fs::path rendered = folder.path() / "rendered.wav";
    MarluneRun render(MARLUNE_CLI, {},
                      {"render", "--midi", midi.string(), "--input",
                       (folder.path() / "voice.wav").string(), "--program", "6", "--rate",
                       std::to_string(kRate), "--block", std::to_string(JackServer::kPeriod),
                       "--tail", "0", "-o", rendered.string()});
    ASSERT_EQ(render.wait(), 0) << render.err();
    const Sound offline = readSound(rendered);
    ASSERT_EQ(offline.channels.size(), 2u);
    ASSERT_EQ(offline.frames(), lead + kCompared + kBeyond);

    float peak = 0.0f;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        std::size_t differing = 0, first = 0;
        for (std::size_t t = 0; t < kCompared; ++t) {
            const float live = recording[channel][t];
            peak = std::max(peak, std::fabs(live));
            if (live != offline.channels[channel][lead + t] && differing++ == 0) first = t;
        }
        EXPECT_EQ(differing, 0u) << "channel " << channel << " differs from frame " << first
                                 << " on (" << recording[channel][first] << " live, "
                                 << offline.channels[channel][lead + first] << " rendered)";
    }
    EXPECT_GT(peak, 0.05f);  // and it is no silence that matches
}

// A timebase master at 120 BPM in 4/4, standing at the first beat.
void firstBeat(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void*) {
    position->valid = JackPositionBBT;
    position->bar = 1;
    position->beat = 1;
    position->tick = 0;
    position->bar_start_tick = 0.0;
    position->beats_per_bar = 4.0f;
    position->beat_type = 4.0f;
    position->ticks_per_beat = 1920.0;
    position->beats_per_minute = 120.0;
}

// Until so many periods have passed on the server; false when they do not come.
bool periodsPass(jack_client_t* client, int periods) {
    const jack_nframes_t start = jack_frame_time(client);
    const auto frames = static_cast<jack_nframes_t>(periods * JackServer::kPeriod);
    const auto deadline = std::chrono::steady_clock::now() + kRecordPatience;
    while (jack_frame_time(client) - start < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The plug-in is given the transport's time while a timebase master says bar, beat and tick, and
// no time at all from the period the master leaves on, as in a host without time information.
TEST(MarlunePlay, GivesTheTimeOnlyWhileThereIsATimebaseMaster) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    jack_client_t* master = server.openClient("master");
    ASSERT_TRUE(master);
    ASSERT_EQ(jack_set_timebase_callback(master, 0, firstBeat, nullptr), 0);
    ASSERT_EQ(jack_activate(master), 0);
    jack_transport_start(master);

    const ScratchFolder folder;
    std::vector<std::string> environment = playEnvironment(server.name(), folder.path());
    environment.push_back(std::string(kRenderProbeLogVariable) + "=" +
                          (folder.path() / "probe.log").string());
    MarluneRun play(MARLUNE_CLI, environment,
                    playArguments({"--no-connect", "--plugin", RENDER_PROBE_FIXTURE}));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    ASSERT_TRUE(periodsPass(master, 20));
    ASSERT_EQ(jack_release_timebase(master), 0);
    ASSERT_TRUE(periodsPass(master, 20));
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();
    jack_client_close(master);

    RenderProbeRun probe;
    std::istringstream lines(readTextFile(folder.path() / "probe.log"));
    for (std::string line; std::getline(lines, line);) probe.log.push_back(line);
    const std::vector<ProbeBlock> blocks = probe.blocks();
    const auto untimed = std::find_if(blocks.begin(), blocks.end(),
                                      [](const ProbeBlock& block) { return !block.hasTime; });
    ASSERT_NE(untimed, blocks.begin()) << "no period had the master's time";
    ASSERT_NE(untimed, blocks.end()) << "every period kept the master's time";
    for (auto block = blocks.begin(); block != untimed; ++block) {
        EXPECT_EQ(block->tempo, 120.0);
        EXPECT_EQ(block->ppqPos, 0.0);
    }
    EXPECT_TRUE(std::none_of(untimed, blocks.end(), [](const ProbeBlock& block) {
        return block.hasTime;
    })) << "the time came back after the master left";
}

// The server's period changes while it plays: the plug-in goes on at the new one.
TEST(MarlunePlay, FollowsANewPeriod) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    JackRig rig(server, {demoVoice(), {{0, {0x90, 48, 100}}, {0, {0xB0, 89, 60}}}, 0, 0});
    ASSERT_TRUE(rig.ready());
    const ScratchFolder folder;
    std::vector<std::string> options = rigConnections();
    options.insert(options.end(), {"--program", "3"});
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments(options));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    rig.start();
    ASSERT_TRUE(rig.waitUntilRecorded(kRate / 2, kRecordPatience));

    ASSERT_TRUE(rig.setPeriod(128));
    EXPECT_TRUE(play.waitForOutput("JACK now runs at 44100 Hz, 128 frames a period\n"))
        << play.out();
    const std::size_t changed = rig.soundingUntil();
    ASSERT_TRUE(rig.waitUntilRecorded(changed + kRate, kRecordPatience));
    EXPECT_GT(rig.soundingUntil(), changed + kRate / 2);  // still sounding after the change

    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();
}

// A controller turns Cutoff down in the first run; SIGTERM keeps the sound; the next run starts
// with it, --fresh does not.
TEST(MarlunePlay, KeepsTheSoundForTheNextRun) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    const std::vector<std::string> environment = playEnvironment(server.name(), folder.path());
    {
        JackRig rig(server, {{}, {{0, {0xB0, 57, 0}}}, 0, 0});
        ASSERT_TRUE(rig.ready());
        std::vector<std::string> options = rigConnections();
        options.insert(options.end(), {"--program", "5"});
        MarluneRun play(MARLUNE_CLI, environment, playArguments(options));
        ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
        EXPECT_NE(play.out().find("Sound: program 5 \"Toy\" of the factory bank\n"),
                  std::string::npos)
            << play.out();
        rig.start();
        ASSERT_TRUE(rig.waitUntilRecorded(kRate / 4, kRecordPatience));
        play.signal(SIGTERM);
        EXPECT_EQ(play.wait(), kTerminated) << play.err();
        EXPECT_NE(play.out().find("The sound is kept in " + statePath(folder) + "\n"),
                  std::string::npos)
            << play.out();
    }
    {
        const std::unique_ptr<HostedPlugin> kept = keptSound(folder);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->program(), 5);
        EXPECT_EQ(kept->paramName(37), "Cutoff");
        EXPECT_EQ(kept->getParameter(37), 0.0f);
    }
    {
        MarluneRun play(MARLUNE_CLI, environment, playArguments({"--no-connect"}));
        ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
        EXPECT_NE(play.out().find("Sound: program 5 \"Toy\" as the last run left it (" +
                                  statePath(folder) + ")\n"),
                  std::string::npos)
            << play.out();
        play.signal(SIGINT);
        EXPECT_EQ(play.wait(), 128 + SIGINT) << play.err();
    }
    {
        MarluneRun play(MARLUNE_CLI, environment, playArguments({"--no-connect", "--fresh"}));
        ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
        EXPECT_NE(play.out().find("Sound: program 0 \"Default\" of the factory bank\n"),
                  std::string::npos)
            << play.out();
        play.signal(SIGTERM);
        EXPECT_EQ(play.wait(), kTerminated) << play.err();
        EXPECT_EQ(play.err(), "");
    }
}

// The server goes away under it: the sound is kept all the same, and the run fails.
TEST(MarlunePlay, KeepsTheSoundWhenTheServerGoesAway) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments({"--no-connect", "--program", "2"}));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(play.wait(), 1);
    EXPECT_EQ(play.err(), "marlune: the JACK server went away\n");
    EXPECT_NE(play.out().find("The sound is kept in " + statePath(folder) + "\n"),
              std::string::npos)
        << play.out();
    const std::unique_ptr<HostedPlugin> kept = keptSound(folder);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->program(), 2);
}

// A port named on the command line that is not there is said, and the rest goes on.
TEST(MarlunePlay, PlaysOnWithoutAPortThatIsNotThere) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments({"--input", "nowhere:at_all", "--midi", "system:capture_1"}));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated);
    EXPECT_EQ(play.err(),
              "marlune: there is no JACK port \"nowhere:at_all\" (jack_lsp lists them): playing "
              "on without it\n"
              "marlune: cannot connect system:capture_1 to marlune:midi_in: playing on without "
              "it\n");
}

// No server: it says how to have one, and starts none itself.
TEST(MarlunePlay, WithoutAServerSaysHowToStartOne) {
    const ScratchFolder folder;
    MarluneRun play(MARLUNE_CLI,
                    playEnvironment("marlune-test-no-server-" + std::to_string(getpid()),
                                    folder.path()),
                    playArguments({}));
    EXPECT_EQ(play.wait(), 1);
    EXPECT_EQ(play.out(), "");
    EXPECT_EQ(play.err(),
              "marlune: no JACK server is running, and marlune does not start one. Start one "
              "first (for instance `jackd -d alsa`, or from QjackCtl), or play through "
              "PipeWire's JACK: `pw-jack marlune play`\n");
    EXPECT_FALSE(fs::exists(statePath(folder)));
}

}  // namespace
