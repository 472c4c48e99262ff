// `marlune render` end to end with the render probe: where the MIDI events land, the time
// information the plug-in is given, the order of the host's calls, the audio path, the tail, the
// summary, the progress bar and an interrupted render.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "io/LevelMeter.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"
#include "tests/support/MidiFiles.h"
#include "tests/cli/RenderProbeRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"
#include "tests/host/fixtures/RenderProbe.h"

namespace {

// Runs the render command on a probe plug-in and checks both what the plug-in was asked to do and
// the files and text the command leaves. Every test starts in a scratch folder that SetUp fills.
// Most go through RenderTest::render, which also expects exit code 0 and an empty error stream;
// tests that expect a warning, a signal or a terminal start the command another way. The probe's
// log comes back as events, blocks and other calls, while output reads the audio from the same
// folder. The tables feed parameterized suites, and their expected numbers follow from the inputs
// SetUp writes.
constexpr int kRate = 44100;
// Compared for equality, so an additional flag from the host fails the tests just as an absent one
// does.
constexpr int kTimeFlags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;

// The tempo change file's channel messages: beat b at b / 2 s up to beat 2, 1 + (b - 2) s after.
struct TimedMessage {
    // Counted from the start of the song at kRate: beat 2.5 lies at 1 + 0.5 = 1.5 s, which is
    // frame 66150.
    long long frame;
    int status, data1, data2;
};

// The order counts, also among messages at the same frame, because the tests compare the whole
// list with the probe's log.
const TimedMessage kTempoChangeMessages[] = {
    {0, 0x90, 60, 100},      // beat 0
    {0, 0xc0, 5, 0},         // beat 0
    {22050, 0xb0, 7, 80},    // beat 1: 0.5 s
    {44100, 0x90, 64, 100},  // beat 2: 1 s
    {66150, 0xe0, 0, 0x50},  // beat 2.5: 1.5 s
    {88200, 0x80, 60, 0},    // beat 3: 2 s
    {88200, 0x80, 64, 0},
};

// GoogleTest builds a new fixture for each test, so no render sees files left by another.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.write("song.mid", tempoChangeFile());
        scratch.write("held.mid", heldNoteFile());
        // One second of mono. At 441 Hz a period is exactly 100 frames, so the samples hit the
        // sine's true peaks and the level tests can expect exact figures.
        writeSound(scratch.path() / "ok.wav", kRate, {sine(kRate, kRate, 441, 0.5)});
        // 110250 frames are 2.5 s of silence, longer than either MIDI file, so that this input
        // decides where a render ends.
        writeSound(scratch.path() / "long.wav", kRate, {std::vector<float>(110250, 0.0f)});
    }

    // The files SetUp wrote and the one given, in the order ScratchFolder::names sorts them.
    static std::vector<std::string> namesWith(const std::string& name = {}) {
        // Must list exactly what SetUp writes: the tests compare it with the whole folder, which
        // is how a leftover temporary file would show.
        std::vector<std::string> names = {"held.mid", "long.wav", "ok.wav", "song.mid"};
        if (!name.empty()) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. After a
    // failed command the test therefore goes on with whatever log there is, so tests check sizes
    // before they index.
    RenderProbeRun render(const std::string& arguments) {
        RenderProbeRun run = renderWithProbe(scratch.path(), arguments);
        EXPECT_EQ(run.cli.exitCode, 0) << run.cli.err;
        EXPECT_EQ(run.cli.err, "");
        return run;
    }

    Sound output(const std::string& name = "out.wav") const {
        return readSound(scratch.path() / name);
    }

    // Holds the inputs and is also the command's working folder, which is why the arguments can
    // use bare file names.
    ScratchFolder scratch;
};

// The parameter is the block size given to --block.
class RenderBlocks : public RenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(RenderBlocks, EventsLandAtTheirFrames) {
    const int block = GetParam();
    const RenderProbeRun run =
        render("--midi song.mid --tail 0.1 -o out.wav --block " + std::to_string(block));
    std::vector<ProbeEvent> expected;
    // The offset is counted from the start of the block that holds the event. With blocks of 512,
    // frame 22050 falls in the block starting at 43 * 512 = 22016, so its offset is 34.
    for (const TimedMessage& m : kTempoChangeMessages)
        expected.push_back({m.frame % block, m.frame, m.status, m.data1, m.data2});
    EXPECT_EQ(run.events(), expected);
}

// 2 s of MIDI and a tail of 0.1 s: 92610 frames in full blocks but the last.
TEST_P(RenderBlocks, BlocksCoverTheRenderEachAfterItsEvents) {
    const int block = GetParam();
    const RenderProbeRun run =
        render("--midi song.mid --tail 0.1 -o out.wav --block " + std::to_string(block));
    const std::vector<ProbeBlock> blocks = run.blocks();
    ASSERT_FALSE(blocks.empty());
    long long total = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The last block is exempt, as it takes what remains: with 512 frames, 180 full blocks
        // make 92160 and the last one has 450.
        if (i + 1 < blocks.size()) {
            EXPECT_EQ(blocks[i].frames, block) << i;
        }
        total += blocks[i].frames;
    }
    EXPECT_EQ(total, 92610);
    EXPECT_EQ(output().frames(), 92610u);

    // effProcessEvents, then its events, then processReplacing, block after block.
    std::size_t lists = 0;
    for (std::size_t i = 0; i < run.log.size(); ++i) {
        if (run.log[i].rfind("events ", 0) != 0) continue;
        ++lists;
        // The number after "events " says how many "event" lines follow directly; the line after
        // those has to be the block's "process".
        const std::size_t count = std::stoul(run.log[i].substr(7));
        // Keeps the two checks below inside the log when it ends early.
        ASSERT_LT(i + count + 1, run.log.size());
        for (std::size_t e = 1; e <= count; ++e) EXPECT_EQ(run.log[i + e].rfind("event ", 0), 0u);
        EXPECT_EQ(run.log[i + count + 1].rfind("process ", 0), 0u) << i;
    }
    // With each list directly before a block, equal counts mean that blocks without events get a
    // list too, an empty one.
    EXPECT_EQ(lists, blocks.size());
}

// 512 is also the size used when --block is absent, as the call order cases show; 1000 is the one
// that is not a power of two.
INSTANTIATE_TEST_SUITE_P(Host, RenderBlocks, ::testing::Values(512, 1000, 64, 4096));

// From the tempo map: 120 BPM for the first second, 60 after it.
TEST_F(RenderTest, TimeInformationFollowsTheFilesTempo) {
    const RenderProbeRun run = render("--midi song.mid --tail 0.1 -o out.wav");
    const std::vector<ProbeBlock> blocks = run.blocks();
    // The sum of the frames of the blocks so far. A double holds these whole numbers exactly, so
    // samplePos can be compared without a tolerance.
    double position = 0;
    for (const ProbeBlock& block : blocks) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(block.hasTime);
        EXPECT_EQ(block.samplePos, position);
        EXPECT_EQ(block.sampleRate, kRate);
        EXPECT_EQ(block.flags, kTimeFlags);
        const double seconds = position / kRate;
        // The tempo is the one at the block's first frame. The block from 44032 to 44543 still
        // reports 120, although the change at 44100 falls inside it.
        EXPECT_EQ(block.tempo, seconds < 1.0 ? 120.0 : 60.0);
        // Both formulas give beat 2 at one second, so the position runs on without a jump where
        // the tempo changes.
        EXPECT_NEAR(block.ppqPos, seconds < 1.0 ? 2 * seconds : 1 + seconds, 1e-9);
        position += block.frames;
    }
    // Fixed figures that do not depend on the formulas above, on both sides of the tempo change
    // and near the end of the song: block 87 starts at 44544 / 44100 = 1.010068 s, which is beat
    // 2.010068.
    struct Spot {
        std::size_t block;
        double samplePos, tempo, ppqPos;
    };
    for (const Spot spot :
         {Spot{0, 0, 120, 0}, Spot{86, 44032, 120, 1.996916099773243},
          Spot{87, 44544, 60, 2.010068027210884}, Spot{172, 88064, 60, 2.996916099773243}}) {
        ASSERT_LT(spot.block, blocks.size());
        EXPECT_EQ(blocks[spot.block].samplePos, spot.samplePos);
        EXPECT_EQ(blocks[spot.block].tempo, spot.tempo);
        EXPECT_NEAR(blocks[spot.block].ppqPos, spot.ppqPos, 1e-12);
    }
}

struct ConstantTempo {
    const char* name;
    const char* arguments;
    // The tempo expected in all blocks. The values used are exact in binary, so the test compares
    // them for equality.
    double bpm;
};

const ConstantTempo kConstantTempos[] = {
    {"GivenOverTheFile", "--midi song.mid --tempo 90", 90},
    {"WithoutMidi", "--input ok.wav", 120},
    {"GivenWithoutMidi", "--input ok.wav --tempo 140.5", 140.5},
};

class RenderConstantTempo : public RenderTest,
                            public ::testing::WithParamInterface<ConstantTempo> {};

TEST_P(RenderConstantTempo, PositionFromThatTempo) {
    const RenderProbeRun run = render(std::string(GetParam().arguments) + " --tail 0.1 -o out.wav");
    const std::vector<ProbeBlock> blocks = run.blocks();
    ASSERT_FALSE(blocks.empty());
    for (const ProbeBlock& block : blocks) {
        EXPECT_EQ(block.tempo, GetParam().bpm);
        // Beats are seconds times BPM / 60: at 90 BPM one second in is beat 1.5. The file's own
        // change at one second must leave no trace here.
        EXPECT_NEAR(block.ppqPos, block.samplePos / kRate * GetParam().bpm / 60, 1e-9);
        EXPECT_EQ(block.flags, kTimeFlags);
    }
}

INSTANTIATE_TEST_SUITE_P(Host, RenderConstantTempo, ::testing::ValuesIn(kConstantTempos),
                         [](const auto& row) { return std::string(row.param.name); });

// The tempo tells the plug-in; the notes keep their times from the file.
TEST_F(RenderTest, GivenTempoLeavesTheEventsWhereTheFilePutsThem) {
    const RenderProbeRun run = render("--midi song.mid --tempo 90 --tail 0.1 -o out.wav");
    // Stops the test before the indexing below if events are absent.
    ASSERT_EQ(run.events().size(), std::size(kTempoChangeMessages));
    // Beat 2 at the file's own tempo, one second in. Placed by the 90 BPM given, it would come at
    // 1.333 s, frame 58800.
    EXPECT_EQ(run.events()[3].frame, 44100);
    EXPECT_EQ(run.events()[5].frame, 88200);
}

struct CallOrder {
    const char* name;
    const char* arguments;
    // The whole log without its event and block lines, in order, so an unexpected extra call fails
    // the case too.
    std::vector<std::string> calls;
};

// Parameter names match whatever their case, and the values are set in the order of the command
// line, here parameter 1 before parameter 0. A "program" line is expected where --program is given
// or where the demo plays, which happens without --input and --midi.
const CallOrder kCallOrders[] = {
    {"Plain", "--input ok.wav", {"open", "rate 44100", "block 512", "mains 1", "mains 0", "close"}},
    {"ProgramThenParameters",
     "--input ok.wav --program 1 --set 'cutoff hz=0.25' --set RELEASE=0",
     {"open", "rate 44100", "block 512", "mains 1", "program 1", "param 1 0.25", "param 0 0",
      "mains 0", "close"}},
    {"RateAndBlock",
     "--input ok.wav --rate 48000 --block 256",
     {"open", "rate 48000", "block 256", "mains 1", "mains 0", "close"}},
    {"DemoOnItsProgram",
     "",
     {"open", "rate 44100", "block 512", "mains 1", "program 1", "mains 0", "close"}},
    {"DemoOnTheProgramGiven",
     "--program 0",
     {"open", "rate 44100", "block 512", "mains 1", "program 0", "mains 0", "close"}},
};

class RenderCallOrder : public RenderTest, public ::testing::WithParamInterface<CallOrder> {};

// As a DAW: rate, block size and resume; the program; the parameters; the blocks; suspend.
TEST_P(RenderCallOrder, AsADaw) {
    // Tail 0 ends the render with its material; the blocks themselves do not appear in calls().
    const RenderProbeRun run = render(std::string(GetParam().arguments) + " --tail 0 -o out.wav");
    EXPECT_EQ(run.calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Host, RenderCallOrder, ::testing::ValuesIn(kCallOrders),
                         [](const auto& row) { return std::string(row.param.name); });

// A preset of the probe's own, its values set before the render's --set.
TEST_F(RenderTest, PresetThenParameters) {
    {
        // The inner scope releases this instance of the probe before the command is run.
        std::string error;
        std::unique_ptr<HostedPlugin> probe = HostedPlugin::load(RENDER_PROBE_FIXTURE, error);
        ASSERT_TRUE(probe) << error;
        // These values and the 0.5 set later are exact binary fractions, so the log shows them
        // with no rounding digits. The third parameter is left alone and is expected back as 0.
        probe->setParameter(kRenderProbeRelease, 0.75f);
        probe->setParameter(kRenderProbeCutoff, 0.125f);
        const std::optional<PresetFile> preset = presetFromProgram(*probe, error);
        // The && keeps the preset from being dereferenced when none could be made.
        ASSERT_TRUE(preset &&
                    writePresetFile(*preset, (scratch.path() / "probe.fxp").string(), error))
            << error;
    }
    for (const char* inputs : {"--input ok.wav", ""}) {  // the demo takes no program with it
        SCOPED_TRACE(inputs);
        const RenderProbeRun run = render(
            std::string(inputs) + " --preset probe.fxp --set Release=0.5 --tail 0 -o out.wav");
        // The preset sets all three parameters in index order, then --set changes Release from
        // 0.75 to 0.5. No program call appears, not even for the demo, which would otherwise
        // choose program 1.
        EXPECT_EQ(run.calls(),
                  (std::vector<std::string>{"open", "rate 44100", "block 512", "mains 1",
                                            "param 0 0.75", "param 1 0.125", "param 2 0",
                                            "param 0 0.5", "mains 0", "close"}));
    }
}

TEST_F(RenderTest, MonoInputReachesBothInputs) {
    render("--input ok.wav --tail 0 -o out.wav");
    const Sound sound = output();
    EXPECT_EQ(sound.rate, kRate);
    ASSERT_EQ(sound.channels.size(), 2u);
    const std::vector<float> input = sine(kRate, kRate, 441, 0.5);
    // Exact equality holds because the rates match, the probe passes its input on unchanged and
    // the default WAV stores floats.
    EXPECT_EQ(sound.channels[0], input);
    EXPECT_EQ(sound.channels[1], input);
}

TEST_F(RenderTest, StereoInputKeepsItsSides) {
    // The sides differ in pitch and level, so swapped or mixed channels would show. The 1000
    // frames also end in a short block, 512 + 488.
    const std::vector<float> left = sine(1000, kRate, 441, 0.5),
                             right = sine(1000, kRate, 882, 0.25);
    writeSound(scratch.path() / "stereo.wav", kRate, {left, right});
    render("--input stereo.wav --tail 0 -o out.wav");
    const Sound sound = output();
    ASSERT_EQ(sound.channels.size(), 2u);
    EXPECT_EQ(sound.channels[0], left);
    EXPECT_EQ(sound.channels[1], right);
}

// 22050 frames at 22050 Hz: one second, 44100 frames of the same 441 Hz sine at 44100 Hz.
TEST_F(RenderTest, InputAtAnotherRateIsResampled) {
    writeSound(scratch.path() / "voice.wav", 22050, {sine(22050, 22050, 441, 0.5)});
    render("--input voice.wav --tail 0 -o out.wav");
    const Sound sound = output();
    ASSERT_EQ(sound.frames(), 44100u);
    EXPECT_EQ(sound.rate, kRate);
    const std::vector<float> expected = sine(44100, kRate, 441, 0.5);
    // Leaves out 0.1 s at both ends, where a resampling filter lacks neighbouring samples on one
    // side. The tolerance allows for the filter's own small error.
    for (std::size_t i = 4410; i < 44100 - 4410; ++i)
        ASSERT_NEAR(sound.channels[0][i], expected[i], 2e-3) << i;
    EXPECT_EQ(sound.channels[0], sound.channels[1]);
}

TEST_F(RenderTest, RendersAtTheRateGiven) {
    const RenderProbeRun run = render("--input ok.wav --rate 48000 --tail 0 -o out.wav");
    const Sound sound = output();
    EXPECT_EQ(sound.rate, 48000);
    // The input still lasts one second, so it has to be resampled to 48000 frames rather than
    // played faster.
    EXPECT_EQ(sound.frames(), 48000u);
    ASSERT_FALSE(run.blocks().empty());
    EXPECT_EQ(run.blocks()[0].sampleRate, 48000);
}

struct OutputFormat {
    const char* name;
    const char* option;
    const char* file;
    // A libsndfile format: the container combined with the sample encoding.
    int format;
};

// The extension chooses the format whatever its case, as take.AIFF shows, and the name is kept as
// typed. With no -o the result goes to marlune-render.wav in the working folder.
const OutputFormat kOutputFormats[] = {
    {"DefaultFloatWav", "", "marlune-render.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    {"Flac", "-o out.flac", "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {"Ogg", "-o out.ogg", "out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"Aiff", "-o take.AIFF", "take.AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {"Caf", "--output out.caf", "out.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
};

class RenderOutputFormat : public RenderTest, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(RenderOutputFormat, ByExtension) {
    const RenderProbeRun run = render(std::string("--input ok.wav --tail 0 ") + GetParam().option);
    // The output must be the one new file, with no temporary file beside it.
    EXPECT_EQ(scratch.names(), namesWith(GetParam().file));
    const Sound sound = output(GetParam().file);
    EXPECT_EQ(sound.format, GetParam().format);
    EXPECT_EQ(sound.frames(), 44100u);
    // rfind from position 0 is a prefix test; the levels that follow depend on the format no more
    // than this test needs to know.
    EXPECT_EQ(run.cli.out.rfind(std::string(GetParam().file) + ": 1.000 s at 44100 Hz", 0), 0u)
        << run.cli.out;
}

INSTANTIATE_TEST_SUITE_P(Host, RenderOutputFormat, ::testing::ValuesIn(kOutputFormats),
                         [](const auto& row) { return std::string(row.param.name); });

struct Tail {
    const char* name;
    const char* arguments;
    // The length of the whole file, not of the tail alone. With Release=0.5 and no --tail it is
    // 88200 for the song, 22050 for the release and 44100 of silence, 154350 in all.
    std::size_t frames;
};

// The tempo change file lasts 88200 frames with a note held throughout; the probe sounds on for
// Release seconds after it. Silence is then waited for one second, 44100 frames, up to ten.
const Tail kTails[] = {
    {"None", "--midi song.mid --tail 0", 88200},
    {"HalfASecond", "--midi song.mid --tail 0.5", 88200 + 22050},
    {"GivenOverARelease", "--midi song.mid --set Release=0.5 --tail 0.25", 88200 + 11025},
    {"UntilSilentForASecond", "--midi song.mid", 88200 + 44100},
    {"UntilTheReleaseIsOverAndASecond", "--midi song.mid --set Release=0.5", 88200 + 22050 + 44100},
    {"AtMostTenSeconds", "--midi held.mid", 44100 + 441000},
    {"AfterMidiLongerThanTheInput", "--midi song.mid --input ok.wav --tail 0", 88200},
    {"AfterAnInputLongerThanTheMidi", "--midi held.mid --input long.wav --tail 0.5",
     110250 + 22050},
};

// A tail counts from the end of the longer of MIDI and input. A note that goes on sounding, as in
// held.mid, runs into the ten second limit instead of the wait for silence.
class RenderTail : public RenderTest, public ::testing::WithParamInterface<Tail> {};

TEST_P(RenderTail, EndsWhereItShould) {
    render(std::string(GetParam().arguments) + " -o out.wav");
    EXPECT_EQ(output().frames(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Host, RenderTail, ::testing::ValuesIn(kTails),
                         [](const auto& row) { return std::string(row.param.name); });

// The note's level from the first frame to the last before the note-offs at 2 s.
TEST_F(RenderTest, NotesSoundFromTheirFrame) {
    render("--midi song.mid -o out.wav");
    const Sound sound = output();
    // 88200 frames of song and the 44100 of silence that end a render without --tail.
    ASSERT_EQ(sound.frames(), 132300u);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        EXPECT_EQ(sound.channels[channel][0], kRenderProbeNoteLevel);
        // Both notes are held here, yet the level is that of one: the probe does not add notes up.
        // With no release set, silence starts exactly at the frame of the note-offs.
        EXPECT_EQ(sound.channels[channel][88199], kRenderProbeNoteLevel);
        EXPECT_EQ(sound.channels[channel][88200], 0.0f);
        EXPECT_EQ(sound.channels[channel][132299], 0.0f);
    }
}

// A sine of amplitude 0.5: peak 20 log10(0.5) = -6.02 dBFS, RMS 20 log10(0.5 / sqrt 2) = -9.03.
TEST_F(RenderTest, SummaryLine) {
    const RenderProbeRun run = render("--input ok.wav --tail 0 -o out.wav");
    // regex_match needs the whole output to fit, so any extra line fails. The last digit of the
    // loudness and the speed are left open.
    EXPECT_TRUE(std::regex_match(
        run.cli.out,
        std::regex(R"(out\.wav: 1\.000 s at 44100 Hz, peak -6\.0 dBFS, true peak -6\.0 dBTP, )"
                   R"(-6\.[0-9] LUFS, RMS -9\.0 dBFS, 0 samples at full scale, )"
                   R"([0-9]+\.[0-9]x realtime\n)")))
        << run.cli.out;
}

TEST_F(RenderTest, SummaryOfSilence) {
    // 11025 frames at 22050 Hz last 0.5 s; the one second of silence waited for makes the 1.5 s
    // below. Levels of pure silence have no finite value in decibels and print as -inf.
    writeSound(scratch.path() / "quiet.wav", 22050, {std::vector<float>(11025, 0.0f)});
    const RenderProbeRun run = render("--input quiet.wav -o out.wav");
    EXPECT_TRUE(std::regex_match(
        run.cli.out,
        std::regex(R"(out\.wav: 1\.500 s at 44100 Hz, peak -inf dBFS, true peak -inf dBTP, )"
                   R"(-inf LUFS, RMS -inf dBFS, 0 samples at full scale, [0-9]+\.[0-9]x realtime\n)")))
        << run.cli.out;
}

// A full-scale sine of 441 Hz reaches magnitude 1.0 twice in each of its 441 periods of 100
// samples, in both channels: 1764 samples in its second, the first at frame 25.
TEST_F(RenderTest, SaturationIsReportedAndTheFileStillWritten) {
    writeSound(scratch.path() / "loud.wav", 44100, {sine(44100, 44100, 441, 1.0)});
    // Not through render, which would fail on the warning in the error stream.
    const CliRun run = renderWithProbe(scratch.path(), "--input loud.wav --tail 0 -o out.wav").cli;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(", 1764 samples at full scale, "), std::string::npos) << run.out;
    // Frame 25 is at 25 / 44100 = 0.00057 s, printed as 0.001. Saturation is a warning: the exit
    // code stays 0 and the file is kept.
    EXPECT_EQ(run.err,
              "marlune: the output saturated: 1764 samples at full scale, the first at 0.001 s; "
              "turn down Volume or the input level\n");
    EXPECT_EQ(output().frames(), 44100u);
}

// ok.wav measures about -6.1 LUFS with a true peak of -6.0 dBTP.
struct Normalization {
    const char* target;
    double lufs;      // of the written file
    double truePeak;  // of the written file; 0 where the loudness decides
};

// The target is passed on as text, so the row holds it both as the argument and as the number to
// measure against.
class RenderNormalize : public RenderTest, public ::testing::WithParamInterface<Normalization> {};

TEST_P(RenderNormalize, ScalesTheWrittenFileOnly) {
    const Normalization& c = GetParam();
    const RenderProbeRun run =
        render(std::string("--input ok.wav --tail 0 --normalize ") + c.target + " -o out.wav");
    const Sound sound = output();
    ASSERT_EQ(sound.channels.size(), 2u);
    // Measures the written file afresh instead of relying on the summary.
    LevelMeter written(2, sound.rate);
    const float* channels[] = {sound.channels[0].data(), sound.channels[1].data()};
    written.add(channels, static_cast<int>(sound.frames()));
    if (c.truePeak == 0.0) {
        EXPECT_NEAR(written.loudnessLufs(), c.lufs, 0.05);
    } else {
        // For 0 LUFS the file would need about 6.1 dB, taking its true peak from -6.0 to +0.1
        // dBTP. The ceiling of -1 allows about 5 dB, so the loudness stays near -1.1 LUFS, short
        // of the target.
        EXPECT_NEAR(written.truePeakDbtp(), c.truePeak, 0.05);
        EXPECT_LT(written.loudnessLufs(), c.lufs);
    }
    // The summary reports the plug-in's own output, then the file as written.
    EXPECT_NE(run.cli.out.find("peak -6.0 dBFS, true peak -6.0 dBTP"), std::string::npos);
    EXPECT_NE(run.cli.out.find("\nout.wav: written at "), std::string::npos) << run.cli.out;
}

const Normalization kNormalizations[] = {
    {"-20", -20.0, 0.0},
    {"-14", -14.0, 0.0},
    // 0 LUFS would take the true peak past -1 dBTP: the ceiling holds it there.
    {"0", 0.0, -1.0},
};

INSTANTIATE_TEST_SUITE_P(Host, RenderNormalize, ::testing::ValuesIn(kNormalizations),
                         [](const auto& row) {
                             // GoogleTest does not accept a minus sign in a test name, so "-20"
                             // becomes "Tom20" and "0" becomes "To0".
                             std::string name = std::string("To") + row.param.target;
                             std::replace(name.begin(), name.end(), '-', 'm');
                             return name;
                         });

TEST_F(RenderTest, ProgressBarOnATerminal) {
    if (!pseudoTerminalAvailable()) GTEST_SKIP() << "no pseudo-terminal on this system";
    // The bar is tested with the error stream on a pseudo-terminal, so this test starts the
    // command itself and has no probe log to look at.
    const CliRun run = runMarluneOnTerminal(
        "render --plugin " + quoted(RENDER_PROBE_FIXTURE) + " --midi song.mid -o out.wav",
        scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The total is the 2 s song and one second of silence. The carriage return starts each drawing
    // at the left edge, over the one before.
    EXPECT_NE(run.err.find("\rrendering [##############################] 100%  3.0 s of 3.0 s"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\rrendering [..............................]"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\033[K");  // the bar leaves the line empty
    EXPECT_EQ(run.out.rfind("out.wav: 3.000 s at 44100 Hz", 0), 0u) << run.out;
    EXPECT_EQ(output().frames(), 132300u);
}

// The probe raises SIGINT in the second block: the render stops, the plug-in is suspended and
// closed, and neither the output nor its temporary file is left.
TEST_F(RenderTest, InterruptedRenderLeavesNoFile) {
    // Not through render, since the command has to end with an error code here.
    const RenderProbeRun run =
        renderWithProbe(scratch.path(), "--midi song.mid --set Interrupt=1 -o out.wav");
    // The shell's convention for a process ended by a signal: 128 plus its number.
    EXPECT_EQ(run.cli.exitCode, 128 + SIGINT);
    EXPECT_EQ(run.cli.out, "");
    EXPECT_EQ(run.cli.err, "marlune: interrupted: out.wav was not written\n");
    EXPECT_EQ(scratch.names(), namesWith());
    // The block in which the signal arrives is still completed and logged, and no third one
    // follows.
    EXPECT_EQ(run.blocks().size(), 2u);
    ASSERT_GE(run.log.size(), 2u);
    EXPECT_EQ(run.log[run.log.size() - 2], "mains 0");
    EXPECT_EQ(run.log.back(), "close");
}

}  // namespace
