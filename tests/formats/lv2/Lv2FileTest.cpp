// lv2file, Debian's command-line LV2 host, plays the demo's voice through the bundle (it sends
// no MIDI, so the sound is the voice the programs mix in), and renders what `marlune render`
// renders through the VST build from the same file, preset and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/AudioFileReader.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Sound.h"
#include "tests/formats/lv2/Scene.h"

namespace {

struct FileCase {
    const char* name;
    int program;
    const char* presetName;
    const char* setting;  // NAME=VALUE, or empty
};

class Lv2File : public testing::TestWithParam<FileCase> {};

float peakOf(const Channels& channels) {
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float sample : channel) peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST_P(Lv2File, RendersTheVoiceAsTheRenderCommandDoes) {
    const FileCase& scene = GetParam();
    const ScratchFolder scratch;
    // The bundle alone on the search path.
    std::filesystem::create_directory(scratch.path() / "lv2");
    std::filesystem::create_directory_symlink(MARLUNE_LV2_BUNDLE,
                                              scratch.path() / "lv2" / "Marlune.lv2");
    std::string error;
    const std::optional<InputAudio> voice = AudioFileReader::read(DEMO_VOICE, 44100, error);
    ASSERT_TRUE(voice) << error;
    writeSound(scratch.path() / "voice.wav", 44100, {voice->channels[0], voice->channels[1]});

    // lv2file would feed the side-chain too: the file's two channels go to the main inputs only.
    std::string lv2Arguments =
        std::string("-i voice.wav -o lv2.wav -b 512 -c 1:modulator_left -c 2:modulator_right -P ") +
        scene.presetName;
    std::string vstArguments =
        "render --input voice.wav -o vst.wav --block 512 --tail 0 --program " +
        std::to_string(scene.program);
    const std::string setting = scene.setting;
    if (!setting.empty()) {
        lv2Arguments += " -p " + setting.substr(0, setting.find('=')) + ":" +
                        setting.substr(setting.find('=') + 1);
        vstArguments += " --set " + setting;
    }
    const std::string command = "cd " + quoted(scratch.path().string()) +
                                " && LV2_PATH=" + quoted((scratch.path() / "lv2").string()) +
                                " lv2file " + lv2Arguments +
                                " urn:marlune:instrument >lv2file.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readTextFile(scratch.path() / "lv2file.log");
    const CliRun vst = runMarlune(vstArguments, scratch.path());
    ASSERT_EQ(vst.exitCode, 0) << vst.err;

    const Sound fromLv2 = readSound(scratch.path() / "lv2.wav");
    const Sound fromVst = readSound(scratch.path() / "vst.wav");
    ASSERT_EQ(fromLv2.channels.size(), 2u) << readTextFile(scratch.path() / "lv2file.log");
    ASSERT_EQ(fromLv2.frames(), voice->channels[0].size());
    EXPECT_GT(peakOf(fromLv2.channels), 0.001f);
    EXPECT_LE(largestDifference(fromLv2.channels, fromVst.channels), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Lv2, Lv2File,
    testing::Values(FileCase{"TheHighPassedVoiceOfItsPreset", 11, "HPF", ""},
                    FileCase{"APortSetOnThePresetsValues", 1, "Analog", "MixModVol=0.5"}),
    [](const testing::TestParamInfo<FileCase>& test) { return std::string(test.param.name); });

}  // namespace
