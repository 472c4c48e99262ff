// The modulator: channels taken from files of one to four channels, resampling that keeps the
// duration and the waveform, and files that are refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/AudioFileReader.h"
#include "tests/io/AddressSpaceLimit.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"

namespace {

// Most tests here write a small sound into their own scratch folder, read it back through
// AudioFileReader::read at a requested rate, and compare the two resulting channels or the error
// text. readOrFail serves the cases that should succeed, while tests of refusals call read
// directly to inspect the error. Where the requested rate equals the file's, samples are compared
// exactly; where it differs, resampling comes in and the waveform is compared within a tolerance.
// Ramps give every frame its own value, so a shifted or swapped channel shows up.
std::vector<float> ramp(std::size_t frames, float step) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = step * static_cast<float>(i);
    return samples;
}

InputAudio readOrFail(const std::filesystem::path& file, int rate) {
    std::string error;
    std::optional<InputAudio> audio = AudioFileReader::read(file.string(), rate, error);
    EXPECT_TRUE(audio) << error;
    // EXPECT_TRUE records a failure but does not stop the test, so a default InputAudio is
    // returned instead of dereferencing an empty optional.
    return audio ? *audio : InputAudio{};
}

TEST(AudioFileReader, MonoFeedsBothChannels) {
    const ScratchFolder scratch;
    const std::vector<float> mono = ramp(1000, 1e-3f);
    writeSound(scratch.path() / "mono.wav", 44100, {mono});
    const InputAudio audio = readOrFail(scratch.path() / "mono.wav", 44100);
    EXPECT_EQ(audio.channels[0], mono);
    EXPECT_EQ(audio.channels[1], mono);
}

// NaN is silence, and nothing reaches the converter so large that its sums overflow.
TEST(AudioFileReader, NonFiniteAndHugeSamplesBecomeUsable) {
    const ScratchFolder scratch;
    const std::vector<float> wild = {NAN, INFINITY, -INFINITY, 3e38f, 0.5f};
    writeSound(scratch.path() / "wild.wav", 44100, {wild});
    const InputAudio audio = readOrFail(scratch.path() / "wild.wav", 44100);
    // NaN becomes 0 and both infinities become 1e6 with their sign. 3e38f is finite, yet it is
    // brought down to 1e6 too, so a check for infinities alone would not pass. 0.5f stays as it
    // is.
    EXPECT_EQ(audio.channels[0], (std::vector<float>{0.0f, 1e6f, -1e6f, 1e6f, 0.5f}));
    const InputAudio resampled = readOrFail(scratch.path() / "wild.wav", 48000);
    for (const float sample : resampled.channels[0]) EXPECT_TRUE(std::isfinite(sample));
}

// A streamed file announces no length, a damaged one any length: both are read to their end.
TEST(AudioFileReader, ReadsToTheEndWhateverTheHeaderAnnounces) {
    for (const char* name : {"flac-unknown-length.flac", "flac-announces-600-hours.flac"}) {
        std::string error;
        // FUZZ_REGRESSIONS has to expand to a string literal, since it is joined to the literal
        // after it at compile time.
        const std::optional<InputAudio> audio = AudioFileReader::read(
            std::string(FUZZ_REGRESSIONS "/audio_input_fuzz/") + name, 44100, error);
        // Either outcome is accepted. If samples come back there must be fewer than 1,000,000
        // frames, about 22.7 seconds at 44100 Hz, which a length taken from a header announcing
        // hours would exceed; if not, the error must say that the file cannot be read.
        if (audio) EXPECT_LT(audio->channels[0].size(), 1000000u) << name;
        else EXPECT_NE(error.find("cannot be read"), std::string::npos) << name << ": " << error;
    }
}

TEST(AudioFileReader, RatesTooFarApartAreRefusedBeforeAnythingIsAllocated) {
    const ScratchFolder scratch;
    // From 1 Hz to 44100 Hz is a ratio of 44100, far over the 256 that the message names.
    writeSound(scratch.path() / "slow.wav", 1, {std::vector<float>(100, 0.1f)});
    std::string error;
    EXPECT_FALSE(AudioFileReader::read((scratch.path() / "slow.wav").string(), 44100, error));
    EXPECT_NE(error.find("the rates are over 256 times apart"), std::string::npos) << error;
}

// 1.1 M frames at 173 Hz would be over 2^28 frames at 44100 Hz, more than 2 GB of samples. The
// address space is held to 1 GB above what the test already uses, so that a missed ceiling fails
// at once instead of resampling for minutes; AddressSanitizer's reservations rule such a limit out.
TEST(AudioFileReader, AResampledLengthOverTheCeilingIsRefusedBeforeAnythingIsAllocated) {
    const ScratchFolder scratch;
    // 44100 / 173 is about 254.9, just under the 256 at which the rates themselves are refused, so
    // this file gets as far as the length check: 1,100,000 frames would become about 280.4
    // million, over the ceiling of 268,435,456.
    writeSound(scratch.path() / "long.wav", 173, {std::vector<float>(1100000, 0.1f)},
               SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Set after the file is written, so the margin is measured from what is in use just before
    // read. Being declared after scratch, it is destroyed first, and the old limit is back before
    // the folder is removed.
    const AddressSpaceLimit limit(std::size_t{1} << 30);
    std::string error;
    EXPECT_FALSE(AudioFileReader::read((scratch.path() / "long.wav").string(), 44100, error));
    EXPECT_NE(error.find("too long for a modulator: more than 268435456 frames at 44100 Hz"),
              std::string::npos)
        << error;
}

TEST(AudioFileReader, StereoKeepsItsChannels) {
    const ScratchFolder scratch;
    const std::vector<float> left = ramp(500, 1e-3f), right = ramp(500, -1e-3f);
    writeSound(scratch.path() / "stereo.wav", 44100, {left, right});
    const InputAudio audio = readOrFail(scratch.path() / "stereo.wav", 44100);
    EXPECT_EQ(audio.channels[0], left);
    EXPECT_EQ(audio.channels[1], right);
}

TEST(AudioFileReader, OfMoreChannelsTheFirstTwo) {
    const ScratchFolder scratch;
    const std::vector<float> first = ramp(300, 1e-3f), second = ramp(300, 2e-3f);
    // The four ramps have steps of 1e-3 to 4e-3, so taking or mixing in a wrong channel changes
    // the samples.
    writeSound(scratch.path() / "quad.wav", 44100,
               {first, second, ramp(300, 3e-3f), ramp(300, 4e-3f)});
    const InputAudio audio = readOrFail(scratch.path() / "quad.wav", 44100);
    EXPECT_EQ(audio.channels[0], first);
    EXPECT_EQ(audio.channels[1], second);
}

TEST(AudioFileReader, IntegerSamplesAsFloat) {
    const ScratchFolder scratch;
    writeSound(scratch.path() / "pcm.wav", 44100, {{0.5f, -0.25f, 0.0f}},
               SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const InputAudio audio = readOrFail(scratch.path() / "pcm.wav", 44100);
    // Exact equality is fair here because 16 bits hold these values without rounding: 0.5 is 16384
    // / 32768 and -0.25 is -8192 / 32768.
    EXPECT_EQ(audio.channels[0], (std::vector<float>{0.5f, -0.25f, 0.0f}));
}

struct Resampling {
    const char* name;
    int fileRate;
    std::size_t fileFrames;
    int rate;
    std::size_t frames;  // the same duration at rate
};

// In each row frames is fileFrames * rate / fileRate and comes out whole: 24000 * 44100 / 48000 =
// 22050, and the odd 1001 doubles to 2002.
const Resampling kResamplings[] = {
    {"Up22050To44100", 22050, 22050, 44100, 44100},
    {"Down48000To44100", 48000, 24000, 44100, 22050},
    {"Up44100To96000", 44100, 4410, 96000, 9600},
    {"OddLength", 22050, 1001, 44100, 2002},
};

class AudioFileResampling : public ::testing::TestWithParam<Resampling> {};

// A 441 Hz sine comes out as the same sine at the new rate, past the converter's edges.
TEST_P(AudioFileResampling, KeepsDurationAndWaveform) {
    const Resampling& c = GetParam();
    const ScratchFolder scratch;
    writeSound(scratch.path() / "in.wav", c.fileRate, {sine(c.fileFrames, c.fileRate, 441, 0.5)});
    const InputAudio audio = readOrFail(scratch.path() / "in.wav", c.rate);
    // An assertion, not an expectation: the loop below indexes up to c.frames and would run past
    // the end of a shorter result.
    ASSERT_EQ(audio.channels[0].size(), c.frames);
    const std::vector<float> expected = sine(c.frames, c.rate, 441, 0.5);
    // A tenth is left out at each end, where the converter lacks neighbouring samples on one side.
    // For 2002 frames the comparison covers 200 to 1801.
    const std::size_t edge = c.frames / 10;
    double worst = 0;
    for (std::size_t i = edge; i < c.frames - edge; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(audio.channels[0][i] - expected[i])));
    EXPECT_LT(worst, 2e-3);
    // The source is mono, so both channels must match after resampling as well.
    EXPECT_EQ(audio.channels[0], audio.channels[1]);
}

INSTANTIATE_TEST_SUITE_P(Host, AudioFileResampling, ::testing::ValuesIn(kResamplings),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AudioFileReader, EmptyFileHasNoFrames) {
    const ScratchFolder scratch;
    // The outer braces are the list of channels and the inner ones a single channel without
    // samples. The rates differ, so the conversion is requested with nothing to convert.
    writeSound(scratch.path() / "empty.wav", 22050, {{}});
    EXPECT_TRUE(readOrFail(scratch.path() / "empty.wav", 44100).channels[0].empty());
}

TEST(AudioFileReader, RefusesWhatItCannotRead) {
    const ScratchFolder scratch;
    const std::string missing = (scratch.path() / "absent.wav").string();
    const std::string garbage = scratch.write("garbage.wav", std::string(2000, 'x')).string();
    const std::string midi = scratch.write("song.wav", "MThd\0\0\0\6").string();
    std::string error;
    EXPECT_FALSE(AudioFileReader::read(missing, 44100, error));
    EXPECT_EQ(error, missing + ": no such file");
    EXPECT_FALSE(AudioFileReader::read(scratch.path().string(), 44100, error));
    // error still held the previous message before this call, so full equality also shows that
    // read replaces the text instead of appending to it.
    EXPECT_EQ(error, scratch.path().string() + ": not a regular file");
    for (const std::string& file : {garbage, midi}) {
        EXPECT_FALSE(AudioFileReader::read(file, 44100, error));
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the detail after it open.
        EXPECT_EQ(error.rfind(file + ": not an audio file that can be read: ", 0), 0u) << error;
    }
}

}  // namespace
