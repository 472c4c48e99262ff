// Programs 0, 14 and 15 are the plain instrument: the parameter table's defaults, output stage
// included ("Volume" 0.8, a gain of 1.6), with only the few settings their bank entries name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"

namespace {

TEST(FactoryDefaults, ProgramsZeroFourteenAndFifteenFollowTheTable) {
    // What the bank sets apart from the table: "Mod" off in every program, program 0 a touch of
    // pan, programs 14 and 15 slower LFOs.
    const std::map<std::string, float> slowLfos = {
        {"Lfo1Form", 0.2f}, {"Lfo2Form", 0.2f},    {"Lfo1Freq", 0.0f},
        {"Lfo2Freq", 0.0f}, {"Lfo1Moddest", 0.0f}, {"Lfo2Moddest", 0.0f},
    };
    const std::map<int, std::map<std::string, float>> apart = {
        {0, {{"Pan", 0.51f}}}, {14, slowLfos}, {15, slowLfos}};
    Marlune synth(RecordingHost::callback);
    for (const auto& [program, settings] : apart) {
        synth.setProgram(program);
        for (int i = 0; i < kParamCount; ++i) {
            const std::string name = kParamTable[i].name;
            float expected = name == "Mod" ? 0.0f : kParamTable[i].defaultValue;
            if (const auto it = settings.find(name); it != settings.end()) expected = it->second;
            EXPECT_EQ(synth.getParameter(i), expected) << "program " << program << " " << name;
        }
    }
}

}  // namespace
