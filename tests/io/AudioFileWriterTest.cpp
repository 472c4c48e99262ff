// The output file: its format by extension, the temporary name it is written under, and the
// cases that must leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/AudioFileWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

// Takes AudioFileWriter through create, write and commit, then judges it by what is on disk: the
// sound read back, the raw bytes and the names left in the scratch folder. writeStereoSine runs
// the whole sequence for tests that need a finished file, while the clipping and no-commit tests
// drive the writer by hand. Output reaches its final name only through commit, so a writer
// destroyed earlier must leave the folder as it was. Formats and refusals are tables, with one
// test run per row.
std::string contents(const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = ScratchFolder::read(file);
    return {bytes.begin(), bytes.end()};
}

constexpr int kRate = 44100;
// A tenth of a second. At 44100 Hz a 441 Hz sine has a period of exactly 100 frames.
constexpr std::size_t kFrames = 4410;

// False means that one of the steps failed and error should say why. The && chain stops at the
// first failure, so commit is not reached after a failed write.
bool writeStereoSine(const std::string& path, std::string& error) {
    std::unique_ptr<AudioFileWriter> writer = AudioFileWriter::create(path, kRate, 2, error);
    if (!writer) return false;
    // The channels differ in size and sign, so swapping them or writing one twice is noticed.
    const std::vector<float> left = sine(kFrames, kRate, 441, 0.5),
                             right = sine(kFrames, kRate, 441, -0.25);
    // In two calls, as blocks arrive.
    const float* first[] = {left.data(), right.data()};
    // One pointer per channel, each moved on by the 1000 frames already written; the second call
    // passes the remaining 3410.
    const float* second[] = {left.data() + 1000, right.data() + 1000};
    return writer->write(first, 1000, error) &&
           writer->write(second, static_cast<int>(kFrames - 1000), error) && writer->commit(error);
}

struct FormatCase {
    const char* file;
    int format;
    double tolerance;  // of the samples read back; lossy formats are only checked for length
};

// Float formats must return the samples exactly, hence 0. For 24 bits the tolerance of 1 / 2^22 is
// two steps of 1 / 2^23, which leaves room for rounding. A negative tolerance skips the sample
// comparison. OUT.WAV checks that the case of the extension does not matter.
const FormatCase kFormats[] = {
    {"out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
    {"OUT.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0},
    {"out.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 0},
    {"out.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 0},
    {"out.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 0},
    {"out.au", SF_FORMAT_AU | SF_FORMAT_FLOAT, 0},
    {"out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0 / (1 << 22)},
    {"out.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0 / (1 << 22)},
    {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0 / (1 << 22)},
    {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1},
    {"out.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1},
};

class AudioFileFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioFileFormat, ComesFromTheExtension) {
    const FormatCase& c = GetParam();
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / c.file;
    std::string error;
    ASSERT_TRUE(writeStereoSine(file.string(), error)) << error;
    // The target must be the only entry, so the temporary name has to be gone once commit returns.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{c.file});
    const Sound sound = readSound(file);
    EXPECT_EQ(sound.format, c.format);
    EXPECT_EQ(sound.rate, kRate);
    ASSERT_EQ(sound.channels.size(), 2u);
    // Lossy formats must keep the exact frame count too. This and the channel check are assertions
    // because the loop below indexes by them.
    ASSERT_EQ(sound.frames(), kFrames);
    if (c.tolerance < 0) return;
    const std::vector<float> left = sine(kFrames, kRate, 441, 0.5),
                             right = sine(kFrames, kRate, 441, -0.25);
    for (std::size_t i = 0; i < kFrames; ++i) {
        ASSERT_NEAR(sound.channels[0][i], left[i], c.tolerance) << i;
        ASSERT_NEAR(sound.channels[1][i], right[i], c.tolerance) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Host, AudioFileFormat, ::testing::ValuesIn(kFormats), [](const auto& row) {
    std::string name = row.param.file;
    // GoogleTest allows only letters, digits and underscores in these names, so "out.wav" becomes
    // "out_wav". The names must also be unique, and "OUT_WAV" differs by case.
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

TEST(AudioFileWriter, IntegerFormatsClipInsteadOfWrapping) {
    const ScratchFolder scratch;
    const std::string file = (scratch.path() / "loud.flac").string();
    std::string error;
    std::unique_ptr<AudioFileWriter> writer = AudioFileWriter::create(file, kRate, 1, error);
    ASSERT_TRUE(writer) << error;
    const std::vector<float> samples = {1.5f, -2.0f, 0.5f};
    const float* channels[] = {samples.data()};
    ASSERT_TRUE(writer->write(channels, 3, error) && writer->commit(error)) << error;
    const Sound sound = readSound(file);
    ASSERT_EQ(sound.frames(), 3u);
    // The largest positive 24-bit value is 1 - 1 / 2^23, about 1.2e-7 below 1, so full scale
    // passes within 1e-6. A wrapped 1.5 would come back far away, with the wrong sign.
    EXPECT_NEAR(sound.channels[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(sound.channels[0][1], -1.0f, 1e-6);
    EXPECT_NEAR(sound.channels[0][2], 0.5f, 1e-6);
}

// Until commit the target is untouched and the samples live under a temporary name.
TEST(AudioFileWriter, WithoutCommitNothingIsLeft) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("take.wav", "previous take");
    std::string error;
    {
        // The inner scope destroys the writer before the final checks; that destruction without a
        // commit is what is being tested.
        std::unique_ptr<AudioFileWriter> writer =
            AudioFileWriter::create(file.string(), kRate, 2, error);
        ASSERT_TRUE(writer) << error;
        const std::vector<float> samples(100, 0.5f);
        const float* channels[] = {samples.data(), samples.data()};
        ASSERT_TRUE(writer->write(channels, 100, error)) << error;
        // Two entries: the earlier take.wav and the temporary file.
        EXPECT_EQ(scratch.names().size(), 2u);
        EXPECT_EQ(contents(file), "previous take");
    }
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"take.wav"});
    EXPECT_EQ(contents(file), "previous take");
}

TEST(AudioFileWriter, CommitReplacesTheFileWhole) {
    const ScratchFolder scratch;
    const std::filesystem::path file = scratch.write("take.wav", "previous take");
    std::string error;
    ASSERT_TRUE(writeStereoSine(file.string(), error)) << error;
    // The earlier content was plain text, so reading back 4410 frames shows that it was replaced.
    EXPECT_EQ(readSound(file).frames(), kFrames);
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"take.wav"});
}

struct Refusal {
    const char* name;
    const char* file;   // in the scratch folder
    const char* error;  // after the path and ": "
};

// SCRATCH stands for the scratch folder's path, which is known only when the test runs.
const Refusal kRefusals[] = {
    {"UnknownExtension", "out.xyz",
     "the extension names no audio format known here (.wav, .w64, .rf64, .caf, .au, .aif, "
     ".aiff, .flac, .ogg, .oga, .opus, .mp3)"},
    {"NoExtension", "out",
     "the extension names no audio format known here (.wav, .w64, .rf64, .caf, .au, .aif, "
     ".aiff, .flac, .ogg, .oga, .opus, .mp3)"},
    {"MissingFolder", "absent/out.wav", "the folder SCRATCH/absent does not exist"},
    {"FolderInTheWay", "taken.wav", "names a folder, not a file"},
};

class AudioFileWriterRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(AudioFileWriterRefusal, SaysWhyAndLeavesNothing) {
    const ScratchFolder scratch;
    // Made for every row, though only FolderInTheWay names it; the last check therefore expects it
    // as the sole entry in each case.
    std::filesystem::create_directory(scratch.path() / "taken.wav");
    const std::string file = (scratch.path() / GetParam().file).string();
    std::string expected = GetParam().error;
    // 7 is the length of "SCRATCH". Rows without the word keep their text unchanged.
    if (const auto at = expected.find("SCRATCH"); at != std::string::npos)
        expected.replace(at, 7, scratch.path().string());
    std::string error;
    EXPECT_FALSE(AudioFileWriter::create(file, kRate, 2, error));
    EXPECT_EQ(error, file + ": " + expected);
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"taken.wav"});
}

INSTANTIATE_TEST_SUITE_P(Host, AudioFileWriterRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
