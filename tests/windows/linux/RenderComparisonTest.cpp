// The fixed scenarios through Marlune.so against Marlune.dll's renders under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/RawFile.h"
#include "tests/windows/RenderScenarios.h"

namespace {

// The same code built for another system, by another compiler, with another C library: what
// differs must stay far below anything audible (-100 dBFS), if above a float's last bits.
constexpr double kTolerance = 1e-5;

// Renders each scenario through the Linux plug-in and compares it sample by sample with the file
// the Wine run left. A test reads that file first, so a missing one ends it before anything is
// rendered, then finds the largest difference and the peak in one pass. The largest difference of
// the whole suite is kept in static members and printed once after the last scenario.
class RenderComparison : public testing::TestWithParam<RenderScenario> {
protected:
    static void TearDownTestSuite() {
        std::printf("largest difference of all scenarios: %.3g (%s)\n", overall,
                    worstScenario.c_str());
    }
    // Static because GoogleTest builds a new fixture object for every test; plain members would
    // forget the earlier scenarios.
    static inline double overall = 0.0;
    static inline std::string worstScenario = "none compared";
};

TEST_P(RenderComparison, WineRenderMatchesTheLinuxRender) {
    const RenderScenario& scenario = GetParam();
    // The folder of the Windows build whose renders are compared: 32- or 64-bit.
    const char* renders = std::getenv("MARLUNE_WINE_RENDERS");
    ASSERT_NE(renders, nullptr) << "MARLUNE_WINE_RENDERS names no folder of Wine renders";
    const std::filesystem::path wineFile = std::filesystem::path(renders) / renderFileName(scenario);
    std::vector<float> wine;
    std::string error;
    ASSERT_TRUE(RawFile::readFloats(wineFile, wine, error))
        << error << " (the windows.render or windows64.render test writes it under Wine)";

    PluginCopy copy(MARLUNE_PLUGIN_PATH);
    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    const std::vector<float> ours = renderScenario(*plugin, scenario);
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(2 * kScenarioFrames));
    ASSERT_EQ(wine.size(), ours.size());

    double largest = 0.0, peak = 0.0;
    std::size_t where = 0, notFinite = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (!std::isfinite(wine[i]) || !std::isfinite(ours[i])) {
            ++notFinite;
            continue;
        }
        const double difference = std::fabs(static_cast<double>(wine[i]) - ours[i]);
        if (difference > largest) {
            largest = difference;
            where = i;
        }
        peak = std::max(peak, std::fabs(static_cast<double>(ours[i])));
    }
    std::printf("%-16s largest difference %.3g at %.4f s (%s), peak %.3f\n", scenario.name.c_str(),
                largest, static_cast<double>(where / 2) / kScenarioRate,
                where % 2 ? "right" : "left", peak);
    RecordProperty("largest_difference", std::to_string(largest));
    if (largest > overall) {
        overall = largest;
        worstScenario = scenario.name;
    }
    EXPECT_EQ(notFinite, 0u) << "samples that are no finite number";
    EXPECT_LT(largest, kTolerance);
    // Two silent renders would agree too.
    EXPECT_GT(peak, 0.01) << "the scenario makes no sound";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RenderComparison, testing::ValuesIn(renderScenarios()),
                         [](const testing::TestParamInfo<RenderScenario>& c) {
                             return c.param.name;
                         });

}  // namespace
