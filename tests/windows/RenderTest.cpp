// The fixed scenarios rendered through Marlune.dll into the folder the Linux side compares from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/RawFile.h"
#include "tests/windows/RenderScenarios.h"
#include "tests/windows/WineTestOptions.h"

namespace {

namespace fs = std::filesystem;

class WinRender : public testing::TestWithParam<RenderScenario> {};

TEST_P(WinRender, WritesTheScenario) {
    ASSERT_FALSE(WineTestOptions::renders().empty()) << "no --renders=FOLDER given";
    const fs::path file = fs::path(WineTestOptions::renders()) / renderFileName(GetParam());
    fs::create_directories(file.parent_path());
    // A render that fails leaves no file of an earlier run behind to be compared.
    fs::remove(file);
    PluginCopy copy(WineTestOptions::plugin());
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    const std::vector<float> samples = renderScenario(*plugin, GetParam());
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(2 * kScenarioFrames));
    // The tempo-timed parts asked the host for the time, through the callback.
    EXPECT_GT(plugin->timeInfoRequests(), 0);
    std::string error;
    ASSERT_TRUE(RawFile::writeFloats(file, samples, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WinRender, testing::ValuesIn(renderScenarios()),
                         [](const testing::TestParamInfo<RenderScenario>& c) {
                             return c.param.name;
                         });

}  // namespace
