// Facts about the parameter table that the rest of the instrument relies on.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "engine/ParamDef.h"

namespace {

// Walks kParamTable to pin its names, stepped parameters, controllers and indices, with names
// folded to lower case to find duplicates.
std::string lower(const char* text) {
    std::string s(text);
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ParamTable, NamesAreUniqueIgnoringCaseAndFitTheirFields) {
    std::set<std::string> names;
    for (const ParamDef& row : kParamTable) {
        // insert reports false in its second member when the folded name is already in the set.
        EXPECT_TRUE(names.insert(lower(row.name)).second) << row.name;
        EXPECT_LE(std::string(row.name).size(), 11u) << row.name;
    }
    EXPECT_EQ(names.size(), 68u);
}

TEST(ParamTable, SteppedParametersAndSharedControllers) {
    std::map<std::string, int> steps;
    std::multimap<int, std::string> byController;
    for (const ParamDef& row : kParamTable) {
        // Only rows with a nonzero step count are collected, so comparing the whole map also
        // catches a row that gains steps unexpectedly.
        if (row.steps) steps[row.name] = row.steps;
        byController.emplace(row.midiCc, row.name);
    }
    const std::map<std::string, int> expected = {{"Mod", 5},     {"BndRng", 13}, {"Osc1Tun", 48},
                                                 {"Osc2Tun", 48}, {"Osc3Tun", 48}, {"Bands", 15}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(byController.count(41), 2u);  // "Mod" and "Lfo1Freq"
    EXPECT_EQ(byController.count(87), 2u);  // "HPF" and "Intensity"
    EXPECT_EQ(byController.count(-1), 2u);  // the two monitor switches
    // Apart from the three shared numbers, each controller may appear once, so a new row that
    // reuses one fails here.
    for (const auto& [controller, name] : byController) {
        if (controller != 41 && controller != 87 && controller != -1) {
            EXPECT_EQ(byController.count(controller), 1u) << name;
        }
    }
}

TEST(ParamTable, IndicesFollowTheTable) {
    EXPECT_STREQ(kParamTable[param::Volume].name, "Volume");
    EXPECT_STREQ(kParamTable[param::Cutoff].name, "Cutoff");
    // The literal catches a row inserted or removed before Cutoff, even if the constants move
    // along with the table.
    EXPECT_EQ(param::Cutoff, 37);
    EXPECT_STREQ(kParamTable[param::Intensity].name, "Intensity");
    EXPECT_EQ(param::Intensity, kParamCount - 1);
}

}  // namespace
