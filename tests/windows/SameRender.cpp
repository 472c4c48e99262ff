// The DLL's render is made afresh for each scenario, from its own copy, as WinRender makes it.
#include "tests/windows/SameRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

// Compares a wrapper's render with a fresh one from the DLL, sample by sample, and keeps the worst
// difference for a closing line. The totals are static members of the base class, shared by the
// suites derived from it, so they are cleared before a suite's first test. Each comparison then
// updates them, and the teardown prints them.
void SameRender::SetUpTestSuite() {
    overall = 0.0;
    worstScenario.clear();
}

void SameRender::TearDownTestSuite() {
    std::printf("largest difference of all scenarios: %.3g (%s)\n", overall,
                worstScenario.empty() ? "none compared" : worstScenario.c_str());
}

void SameRender::expectSameAsDll(const std::vector<std::vector<float>>& render) {
    const RenderScenario& scenario = GetParam();
    const auto frames = static_cast<std::size_t>(kScenarioFrames);
    // The sizes are checked before any indexing, and a mismatch ends the comparison here.
    ASSERT_EQ(render.size(), 2u);
    ASSERT_EQ(render[0].size(), frames);
    ASSERT_EQ(render[1].size(), frames);

    PluginCopy copy(WineTestOptions::plugin());
    auto dll = copy.load();
    ASSERT_TRUE(dll);
    const std::vector<float> reference = renderScenario(*dll, scenario);
    ASSERT_EQ(reference.size(), 2 * frames);

    double largest = 0.0, peak = 0.0;
    std::size_t where = 0, notFinite = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        // The reference is interleaved: index 5 is the right channel's frame 2.
        const float ours = render[i % 2][i / 2];
        // Comparisons with NaN are false, so a NaN would slip past the largest difference; such
        // samples are counted apart and fail the test below.
        if (!std::isfinite(ours) || !std::isfinite(reference[i])) {
            ++notFinite;
            continue;
        }
        const double difference = std::fabs(static_cast<double>(ours) - reference[i]);
        if (difference > largest) {
            largest = difference;
            where = i;
        }
        peak = std::max(peak, std::fabs(static_cast<double>(reference[i])));
    }
    std::printf("%-16s largest difference %.3g at %.4f s (%s), peak %.3f\n", scenario.name.c_str(),
                largest, static_cast<double>(where / 2) / kScenarioRate,
                where % 2 ? "right" : "left", peak);
    RecordProperty("largest_difference", std::to_string(largest));
    // The empty check lets the first scenario be named even when its difference is 0.
    if (worstScenario.empty() || largest > overall) {
        overall = largest;
        worstScenario = scenario.name;
    }
    EXPECT_EQ(notFinite, 0u) << "samples that are no finite number";
    EXPECT_LE(largest, kTolerance);
    // Two silent renders would agree too.
    EXPECT_GT(peak, 0.01) << "the scenario makes no sound";
}

std::string scenarioName(const testing::TestParamInfo<RenderScenario>& scenario) {
    return scenario.param.name;
}
