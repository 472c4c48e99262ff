// The Linux build's editor drawing at program 0, for the Wine test to hold the screen against.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/RawFile.h"

namespace {

TEST(LinuxEditorDrawing, WritesProgramZeroForTheWineTest) {
    PluginCopy copy(MARLUNE_PLUGIN_PATH);
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->program(), 0);
    ASSERT_TRUE(plugin->openEditor(nullptr));
    plugin->idleEditor();
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = plugin->editorPixels(width, height);
    plugin->closeEditor();
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 344);
    ASSERT_EQ(pixels.size(), 720u * 344u);
    // A blank picture would match a blank screen.
    std::vector<std::uint32_t> colours(pixels);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 16);
    std::string error;
    ASSERT_TRUE(RawFile::writeWords(EDITOR_DRAWING, pixels, error)) << error;
}

}  // namespace
