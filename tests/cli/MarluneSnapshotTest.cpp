// marlune snapshot: the editor's offscreen drawing of a program as a PNG file, and its errors.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The picture as 0x00RRGGBB, top row first; empty when it does not read.
std::vector<std::uint32_t> readPng(const std::string& path, int& width, int& height) {
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Has to be set before the buffer is made, because PNG_IMAGE_SIZE depends on the format as
    // well as the size. libpng then converts whatever the file holds to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which the loop below relies on when it
    // steps through the bytes by threes.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    // Set after both reads have succeeded; on failure the caller's values stay as they were, so
    // callers look at the pixels or start from zero.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels;
    // Three bytes make one pixel: 4E, 3A, 22 become 0x4E3A22.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        pixels.push_back(static_cast<std::uint32_t>(bytes[i]) << 16 |
                         static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2]);
    return pixels;
}

TEST(HostCliSnapshot, WritesTheEditorAsTheProgramShowsIt) {
    const ScratchFolder folder;
    const std::string out = (folder.path() / "growl.png").string();
    const CliRun run =
        runMarlune("snapshot --program 12 --set mono=1 --set Cutoff=0.25 -o " + quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, out + ": 720 x 344 editor of program 12 \"Growl\"\n");

    int width = 0, height = 0;
    const std::vector<std::uint32_t> written = readPng(out, width, height);
    // Confirms the size before the pixels are compared; both start at 0, so a picture that does
    // not read stops the test here.
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 344);

    // The same instance state drawn through the binary interface, in this process.
    std::string error;
    auto plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
    ASSERT_TRUE(plugin) << error;
    // The program comes first, so that the two values set next are laid over it, as the command's
    // --set options are over --program.
    plugin->setProgram(12);
    plugin->setParameter(41, 1.0f);   // Mono
    plugin->setParameter(37, 0.25f);  // Cutoff
    // There is no parent window: the editor is drawn in memory and editorPixels reads the result,
    // which has to happen before closeEditor.
    plugin->openEditor(nullptr);
    plugin->idleEditor();
    int w = 0, h = 0;
    std::vector<std::uint32_t> drawn = plugin->editorPixels(w, h);
    plugin->closeEditor();
    ASSERT_EQ(drawn.size(), written.size());
    // Clears the top byte, which readPng leaves at 0, so that just the colours are compared.
    for (std::uint32_t& pixel : drawn) pixel &= 0xFFFFFF;
    EXPECT_TRUE(drawn == written);
}

// Without --voice the picture is the window as the product draws it, with no lamp, even from a
// plug-in whose settings file asks for the lamp; with --voice the lamp is drawn.
TEST(HostCliSnapshot, OnlyVoiceDrawsTheLampWhateverTheSettingsFileSays) {
    const ScratchFolder folder;
    // A copy of the plug-in in the scratch folder, so that a Marlune.ini can be put beside it
    // without touching the built plug-in's folder.
    const std::filesystem::path binary = folder.path() / "Marlune.so";
    std::filesystem::copy_file(MARLUNE_PLUGIN, binary);
    folder.write("Marlune.ini", "[Editor]\nVoiceLamp=1\n");
    const std::string plain = (folder.path() / "plain.png").string();
    const std::string asked = (folder.path() / "asked.png").string();
    const std::string lamp = (folder.path() / "lamp.png").string();
    ASSERT_EQ(runMarlune("snapshot -o " + quoted(plain)).exitCode, 0);
    const std::string copy = " --plugin " + quoted(binary.string());
    ASSERT_EQ(runMarlune("snapshot" + copy + " -o " + quoted(asked)).exitCode, 0);
    ASSERT_EQ(runMarlune("snapshot --voice idle" + copy + " -o " + quoted(lamp)).exitCode, 0);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> without = readPng(plain, width, height);
    // Needed before the next comparison: readPng returns an empty picture on failure, and two
    // empty ones would compare equal.
    ASSERT_EQ(without.size(), 720u * 344u);
    EXPECT_TRUE(readPng(asked, width, height) == without);
    // Collects the different colours in the lamp's rectangle. One colour means bare panel; more
    // than one means something was painted there.
    std::set<std::uint32_t> panel, shown;
    const std::vector<std::uint32_t> with = readPng(lamp, width, height);
    ASSERT_EQ(with.size(), without.size());
    for (int y = 232; y < 240; ++y)
        for (int x = 480; x < 544; ++x) {
            // Rows follow each other from the top, 720 pixels wide, so pixel (x, y) is at y * 720
            // + x.
            panel.insert(without[static_cast<std::size_t>(y * 720 + x)]);
            shown.insert(with[static_cast<std::size_t>(y * 720 + x)]);
        }
    EXPECT_EQ(panel.size(), 1u);
    EXPECT_GT(shown.size(), 1u);
}

// The lamp's centre, (483, 236), in the colours its picture paints there: the dark amber of an
// unlit lamp, the lit amber, and the red of the warning. The rest of the window is as without.
struct LampCase {
    const char* voice;
    // As 0x00RRGGBB, the form readPng returns.
    std::uint32_t centre;
};

class HostCliSnapshotLamp : public testing::TestWithParam<LampCase> {};

// Compares a picture with the lamp to one without, both made by the command, so the test needs no
// stored reference picture.
TEST_P(HostCliSnapshotLamp, DrawsTheStateAndNothingElseChanges) {
    const ScratchFolder folder;
    const std::string plain = (folder.path() / "plain.png").string();
    const std::string lamp = (folder.path() / "lamp.png").string();
    ASSERT_EQ(runMarlune("snapshot -o " + quoted(plain)).exitCode, 0);
    const CliRun run =
        runMarlune(std::string("snapshot --voice ") + GetParam().voice + " -o " + quoted(lamp));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    const std::vector<std::uint32_t> without = readPng(plain, width, height);
    const std::vector<std::uint32_t> with = readPng(lamp, width, height);
    // Both sizes are checked before any indexing, as a picture that did not read would be empty.
    ASSERT_EQ(with.size(), 720u * 344u);
    ASSERT_EQ(without.size(), with.size());
    EXPECT_EQ(with[236 * 720 + 483], GetParam().centre) << std::hex << with[236 * 720 + 483];
    for (int y = 0; y < 344; ++y)
        for (int x = 0; x < 720; ++x) {
            // The rectangle is 64 by 8 pixels, its right and bottom edges excluded, and it
            // contains the centre checked above.
            if (x >= 480 && x < 544 && y >= 232 && y < 240) continue;  // the lamp
            const std::size_t i = static_cast<std::size_t>(y * 720 + x);
            // ASSERT ends the test at the first wrong pixel instead of reporting up to 247168 of
            // them.
            ASSERT_EQ(with[i], without[i]) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(States, HostCliSnapshotLamp,
                         testing::Values(LampCase{"idle", 0x4E3A22}, LampCase{"lit", 0xFFBA50},
                                         LampCase{"missing", 0xFF7058}),
                         [](const testing::TestParamInfo<LampCase>& c) {
                             return std::string(c.param.voice);
                         });

struct SnapshotError {
    const char* arguments;
    // A part of the error text, looked for anywhere in the error stream.
    const char* message;
};

class HostCliSnapshotError : public testing::TestWithParam<SnapshotError> {};

TEST_P(HostCliSnapshotError, SaysWhyAndWritesNothing) {
    const ScratchFolder folder;
    std::string arguments = GetParam().arguments;
    // Puts the scratch folder in place of the first "@". A row has to contain one, since replace
    // throws when find has found nothing.
    arguments.replace(arguments.find("@"), 1, folder.path().string());
    const CliRun run = runMarlune("snapshot " + arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // Neither a partial picture nor the folder named in the output path may have been created.
    EXPECT_TRUE(folder.names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostCliSnapshotError,
    testing::Values(
        SnapshotError{"--program 16 -o @/x.png", "program 16 is out of range: the plug-in has "
                                                 "programs 0 to 15"},
        SnapshotError{"--set Cutof=0.5 -o @/x.png", "Cutof"},
        SnapshotError{"--voice loud -o @/x.png", "loud not in {idle,lit,missing}"},
        SnapshotError{"-o @/missing/x.png", "does not exist"},
        SnapshotError{"--plugin " PROBE_FIXTURE " -o @/x.png", "the plug-in has no editor"}));

}  // namespace
