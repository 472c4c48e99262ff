// Lookup by name and the automated path, seen from inside the engine.
#include <gtest/gtest.h>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"

namespace {

class ParamModel : public ::testing::Test {
protected:
    // The synth member is constructed before SetUp runs, so the reset comes after construction and
    // before the test body.
    void SetUp() override { RecordingHost::reset(); }
    Marlune synth{RecordingHost::callback};
};

TEST_F(ParamModel, LookupIgnoresCaseAndReportsMisses) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(synth.findParamIndex("CUTOFF"), 37);
    EXPECT_EQ(synth.findParamIndex("lfo1moddest"), param::Lfo1Moddest);
    // Compares addresses: the lookup has to return the engine's own entry, not a copy of it.
    EXPECT_EQ(synth.findParamInfo("mixdvocvol"), &synth.paramInfo(param::MixDVocVol));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_EQ(synth.findParamIndex("Cutof"), -1);
    EXPECT_EQ(synth.findParamInfo("Cutoff2"), nullptr);
    // Each miss writes one line with the name as it was asked for; the hits above write nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NotFound: Cutof\nNotFound: Cutoff2\n");
}

TEST_F(ParamModel, AutomationReportsTheValuePassedIn) {
    // On the tuning's 48 steps 0.51 is 24.48, cut to 24, so the engine keeps 0.5 while the host is
    // told 0.51.
    synth.setParameterAutomated(param::Osc1Tun, 0.51f);
    EXPECT_EQ(synth.getParameter(param::Osc1Tun), 0.5f);
    ASSERT_EQ(RecordingHost::automations.size(), 1u);
    EXPECT_EQ(RecordingHost::automations[0].index, param::Osc1Tun);
    EXPECT_EQ(RecordingHost::automations[0].value, 0.51f);
}

}  // namespace
