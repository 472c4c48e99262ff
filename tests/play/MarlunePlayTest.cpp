// marlune play on a JACK server of the test's own: our clients play a voice and MIDI into it and
// record what it plays, which is held against the offline render of the same material; the time
// a timebase master gives, and its tempo, sane or not; the period changing under it; the sound
// kept from run to run, and a damaged state set aside; and the ways a run can go wrong.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/play/StateFile.h"
#include "host/HostedPlugin.h"
#include "io/AudioFileReader.h"
#include "tests/cli/RenderProbeRun.h"
#include "tests/host/fixtures/RenderProbe.h"
#include "tests/play/JackRig.h"
#include "tests/play/JackServer.h"
#include "tests/play/MarluneRun.h"
#include "tests/play/MidiAtFrames.h"
#include "tests/play/TimebaseMaster.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/HostTempos.h"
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

// A state as a run keeps it: the factory bank at program 0.
std::vector<unsigned char> factoryState() {
    const ScratchFolder folder;
    const std::string path = (folder.path() / "kept.fxb").string();
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
    if (plugin) plugin->open();
    if (!plugin || !saveState(*plugin, path, error)) ADD_FAILURE() << error;
    return ScratchFolder::read(path);
}

// What is in the folder a run keeps its state in, sorted.
std::vector<std::string> stateFolderNames(const ScratchFolder& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(statePath(folder)).parent_path(), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run on a state file of these bytes, stopped once it plays: it says the file cannot be
// restored and where it was set aside, and plays the factory bank. The file set aside; empty
// when the run did not say.
std::string playOnDamagedState(const JackServer& server, const ScratchFolder& folder,
                               const std::vector<unsigned char>& bytes) {
    const std::string path = statePath(folder);
    fs::create_directories(fs::path(path).parent_path());
    folder.write("marlune/standalone.fxb", bytes);
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments({"--no-connect"}));
    if (!play.waitForOutput(kReady)) {
        ADD_FAILURE() << play.err();
        return {};
    }
    EXPECT_NE(play.out().find("Sound: program 0 \"Default\" of the factory bank\n"),
              std::string::npos)
        << play.out();
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();
    // "marlune: PATH: REASON; set aside as PATH.damaged-20250131-142059; starting from the
    // factory bank", the stamp followed by "-2" and on when that name was taken.
    const std::string said = "; set aside as ";
    const std::string then = "; starting from the factory bank\n";
    const std::string err = play.err();
    const std::size_t at = err.find(said);
    if (err.rfind("marlune: " + path + ": ", 0) != 0 || at == std::string::npos ||
        err.size() < then.size() || err.compare(err.size() - then.size(), then.size(), then)) {
        ADD_FAILURE() << err;
        return {};
    }
    const std::string aside =
        err.substr(at + said.size(), err.size() - then.size() - at - said.size());
    EXPECT_EQ(aside.rfind(path, 0), 0u) << aside;
    EXPECT_TRUE(std::regex_match(aside.substr(std::min(path.size(), aside.size())),
                                 std::regex(R"(\.damaged-\d{8}-\d{6}(-\d+)?)")))
        << aside;
    return aside;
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

    // The dummy backend keeps real time: a machine busy with other work wakes the server late
    // now and then, and the server counts that as an xrun. Running synchronously it still plays
    // every period whole through every client, so the sound matches all the same; marlune only
    // reports the xruns the server announced, and none when it announced none.
    const std::optional<ExitReport> report = exitReport(play.out());
    ASSERT_TRUE(report) << play.out();
    EXPECT_LE(report->xruns, rig.serverXruns()) << play.out();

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
    TimebaseMaster master(server, 120.0);
    ASSERT_TRUE(master.ready());

    const ScratchFolder folder;
    std::vector<std::string> environment = playEnvironment(server.name(), folder.path());
    environment.push_back(std::string(kRenderProbeLogVariable) + "=" +
                          (folder.path() / "probe.log").string());
    MarluneRun play(MARLUNE_CLI, environment,
                    playArguments({"--no-connect", "--plugin", RENDER_PROBE_FIXTURE}));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    ASSERT_TRUE(periodsPass(master.jackClient(), 20));
    ASSERT_TRUE(master.release());
    ASSERT_TRUE(periodsPass(master.jackClient(), 20));
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();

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

// A bank of format version 2 given with --preset starts on the program it records: the state
// file of an earlier run, and the factory bank made version 2 with program 5 current.
TEST(MarlunePlay, StartsAVersion2BankOnItsCurrentProgram) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    const std::string kept = (folder.path() / "kept.fxb").string();
    {
        std::string error;
        std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
        ASSERT_TRUE(plugin) << error;
        plugin->open();
        plugin->setProgram(7);
        ASSERT_TRUE(saveState(*plugin, kept, error)) << error;
    }
    std::vector<unsigned char> toy = ScratchFolder::read(FACTORY_BANK);
    ASSERT_GE(toy.size(), 32u);
    toy[15] = 2;  // the format version's low byte
    toy[31] = 5;  // the first reserved word's: the current program
    const std::string toyPath = folder.write("toy.fxb", toy).string();
    const struct {
        std::string path, sound;
    } banks[] = {{kept, "program 7 \"Rough\""}, {toyPath, "program 5 \"Toy\""}};
    for (const auto& bank : banks) {
        MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                        playArguments({"--no-connect", "--preset", bank.path}));
        ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
        EXPECT_NE(play.out().find("Sound: " + bank.sound + " of " + bank.path + "\n"),
                  std::string::npos)
            << play.out();
        play.signal(SIGINT);
        EXPECT_EQ(play.wait(), 128 + SIGINT) << play.err();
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

// A state file a crash cut short, one damaged on disk, one of random bytes: each is set aside
// byte for byte before anything can replace it, the factory bank plays, and the end keeps the
// run's sound in a new state file.
TEST(MarlunePlay, SetsADamagedStateAsideAndKeepsTheSoundAnew) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const std::vector<unsigned char> state = factoryState();
    ASSERT_GT(state.size(), 1024u);
    std::vector<unsigned char> zeroed = state;
    std::fill_n(zeroed.begin(), 512, 0);  // a block the disk lost
    std::mt19937 generator(2718);
    std::vector<unsigned char> noise(state.size());
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(generator());
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut short", {state.begin(), state.begin() + state.size() / 2}},
        {"its first block zeros", zeroed},
        {"random bytes", noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder folder;
        const std::string aside = playOnDamagedState(server, folder, c.bytes);
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ScratchFolder::read(aside), c.bytes);
        EXPECT_EQ(stateFolderNames(folder),
                  (std::vector<std::string>{"standalone.fxb", fs::path(aside).filename()}));
        const std::unique_ptr<HostedPlugin> kept = keptSound(folder);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->program(), 0);
    }
}

// The state damaged once more in a later run: the file set aside the first time stays as it was.
TEST(MarlunePlay, ASecondDamagedStateLeavesTheFirstSetAside) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    const std::vector<unsigned char> first(300, 0x11), second(200, 0x22);
    const std::string firstAside = playOnDamagedState(server, folder, first);
    const std::string secondAside = playOnDamagedState(server, folder, second);
    ASSERT_FALSE(firstAside.empty());
    ASSERT_FALSE(secondAside.empty());
    EXPECT_NE(firstAside, secondAside);
    EXPECT_EQ(ScratchFolder::read(firstAside), first);
    EXPECT_EQ(ScratchFolder::read(secondAside), second);
    EXPECT_EQ(stateFolderNames(folder).size(), 3u);
}

// Nothing else is moved: no state file is no error, a state that plays stays where it is, and
// a preset given with --preset that cannot be read stays as it was, as does the state.
TEST(MarlunePlay, MovesNothingButADamagedState) {
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    const ScratchFolder folder;
    const std::vector<std::string> environment = playEnvironment(server.name(), folder.path());
    const std::vector<std::string> kept{"standalone.fxb"};
    for (const char* expected : {"of the factory bank", "as the last run left it"}) {
        MarluneRun play(MARLUNE_CLI, environment, playArguments({"--no-connect"}));
        ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
        EXPECT_NE(play.out().find(expected), std::string::npos) << play.out();
        play.signal(SIGTERM);
        EXPECT_EQ(play.wait(), kTerminated);
        EXPECT_EQ(play.err(), "");
        EXPECT_EQ(stateFolderNames(folder), kept);
    }
    const std::vector<unsigned char> state = ScratchFolder::read(statePath(folder));
    const std::string broken = "a preset no longer";
    const fs::path preset = folder.write("broken.fxb", broken);
    MarluneRun play(MARLUNE_CLI, environment,
                    playArguments({"--no-connect", "--preset", preset.string()}));
    EXPECT_EQ(play.wait(), 1);
    EXPECT_EQ(play.err().rfind("marlune: " + preset.string() + ": ", 0), 0u) << play.err();
    EXPECT_EQ(ScratchFolder::read(preset),
              std::vector<unsigned char>(broken.begin(), broken.end()));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"broken.fxb", "marlune"}));
    EXPECT_EQ(stateFolderNames(folder), kept);
    EXPECT_EQ(ScratchFolder::read(statePath(folder)), state);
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

// A timebase master of the test's rolls the transport at a tempo the JACK side lets through (a
// positive number), on the carrier program with every LFO parameter at its maximum through its
// default controller (39 to 56: both LFOs synced at 8 cycles a beat) and eight notes held; a
// Cutoff controller after a tenth of a second gives the LFOs the tempo. 200 blocks of 256 frames
// later marlune still plays, and played nothing but finite samples.
class PlayHostTempo : public testing::TestWithParam<HostTempo> {};

TEST_P(PlayHostTempo, SyncedLfosKeepEverySampleFinite) {
    constexpr std::size_t kRecorded = 200 * JackServer::kPeriod;
    JackServer server;
    ASSERT_TRUE(server.running()) << server.log();
    TimebaseMaster master(server, GetParam().bpm);
    ASSERT_TRUE(master.ready());
    std::vector<TimedMidi> midi;
    for (unsigned char controller = 39; controller <= 56; ++controller)
        midi.push_back({0, {0xB0, controller, 127}});
    for (unsigned char k = 0; k < 8; ++k)
        midi.push_back({1, {0x90, static_cast<unsigned char>(40 + 5 * k), 100}});
    midi.push_back({kRate / 10, {0xB0, 57, 80}});  // Cutoff
    JackRig rig(server, {{}, midi, 0, kRecorded});
    ASSERT_TRUE(rig.ready());
    const ScratchFolder folder;
    std::vector<std::string> options = rigConnections();
    options.insert(options.end(), {"--program", "3"});  // the dry synthesizer
    MarluneRun play(MARLUNE_CLI, playEnvironment(server.name(), folder.path()),
                    playArguments(options));
    ASSERT_TRUE(play.waitForOutput(kReady)) << play.err();
    rig.start();
    ASSERT_TRUE(rig.waitUntilRecorded(kRecorded, kRecordPatience)) << play.err();
    play.signal(SIGTERM);
    EXPECT_EQ(play.wait(), kTerminated) << play.err();
    const std::array<std::vector<float>, 2>& recording = rig.stopAndTakeRecording();
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t t = 0; t < kRecorded; ++t)
            ASSERT_TRUE(std::isfinite(recording[c][t])) << "channel " << c << " frame " << t;
    EXPECT_GT(rig.soundingUntil(), 0u);  // the notes were heard
}

// The tempos the JACK side passes on: the positive ones.
std::vector<HostTempo> positiveTempos() {
    std::vector<HostTempo> positive;
    for (const HostTempo& tempo : kHostTempos)
        if (std::isfinite(tempo.bpm) && tempo.bpm > 0.0) positive.push_back(tempo);
    return positive;
}

INSTANTIATE_TEST_SUITE_P(Play, PlayHostTempo, testing::ValuesIn(positiveTempos()),
                         hostTempoName);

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
