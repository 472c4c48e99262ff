// The fixed scenarios through another wrapper of the 64-bit build, held against Marlune.dll's
// render of the same scenario in the same program: one compiler's engine is inside both, so only
// the wrapper (its events and their frames, the program, the time, the busses) can part them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/RenderScenarios.h"

class SameRender : public testing::TestWithParam<RenderScenario> {
protected:
    // A float's last bits, as the Linux wrappers are held against the Linux VST build.
    static constexpr double kTolerance = 1e-6;

    static void SetUpTestSuite();
    // Prints the largest difference of the suite's scenarios.
    static void TearDownTestSuite();

    // Expects the wrapper's render of the scenario, its two outputs, to be what a copy of the DLL
    // renders within kTolerance: every sample finite, and not silence.
    void expectSameAsDll(const std::vector<std::vector<float>>& render);

private:
    static inline double overall = 0.0;
    static inline std::string worstScenario;
};

// The scenarios a test lists, named for the test's name.
std::string scenarioName(const testing::TestParamInfo<RenderScenario>& scenario);
