// The named positions of the switched and stepped parameters, against the table's texts read by
// hand, and each position's value against the rule the engine reads it with.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Marlune.h"
#include "engine/ParamChoices.h"
#include "modules/NumericHelpers.h"
#include "rigs/RecordingHost.h"

namespace {

// Copies out just the labels, in table order, so that one comparison checks text, order and count
// together. An index without named positions gives an empty list.
std::vector<std::string> labelsOf(int index) {
    std::vector<std::string> labels;
    for (const ParamChoice& choice : choiceNames(index)) labels.push_back(choice.label);
    return labels;
}

std::vector<float> valuesOf(int index) {
    std::vector<float> values;
    for (const ParamChoice& choice : choiceNames(index)) values.push_back(choice.value);
    return values;
}

TEST(ParamChoices, SwitchesNameTheirPositions) {
    // "S5,[Rnd],[Sin],[Tri],[Sqr],[Saw]": the oscillator reads trunc(4 v).
    EXPECT_EQ(labelsOf(param::Osc1Frm),
              (std::vector<std::string>{"Rnd", "Sin", "Tri", "Sqr", "Saw"}));
    // Position k of n sits at k / (n - 1), here k / 4, so trunc(4 v) gives k back: 0.75 reads as
    // 3, "Sqr".
    EXPECT_EQ(valuesOf(param::Osc1Frm), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // "S6,[Rnd],[Sin],[Tri],[Sqr],[Ramp],[Saw]": the LFO reads trunc(5 v).
    EXPECT_EQ(labelsOf(param::Lfo1Form),
              (std::vector<std::string>{"Rnd", "Sin", "Tri", "Sqr", "Ramp", "Saw"}));
    EXPECT_EQ(valuesOf(param::Lfo1Form),
              (std::vector<float>{0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    // Three destinations, read as trunc(2 v), whatever the table's text says.
    EXPECT_EQ(labelsOf(param::Lfo2Moddest), (std::vector<std::string>{"Pitch", "PW", "Amp"}));
    // With three positions the step is 1/2: trunc(2 * 0.5) is 1, "PW", and only a full 1.0 reaches
    // "Amp".
    EXPECT_EQ(valuesOf(param::Lfo2Moddest), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(ParamChoices, ButtonsAreOffAndOn) {
    for (int index : {param::Mono, param::Lfo1Sync, param::Lfo2Osc3, param::MixMonMod}) {
        EXPECT_EQ(labelsOf(index), (std::vector<std::string>{"Off", "On"})) << index;
        EXPECT_EQ(valuesOf(index), (std::vector<float>{0.0f, 1.0f})) << index;
    }
}

TEST(ParamChoices, TheTuningNamesItsFortyNineSemitones) {
    const std::vector<ParamChoice> tune = choiceNames(param::Osc2Tun);
    // An assertion that ends the test, because the lines below index up to tune[48]. The count is
    // 24 semitones down, 24 up and the zero between.
    ASSERT_EQ(tune.size(), 49u);
    EXPECT_EQ(tune[0].label, "-24");
    EXPECT_EQ(tune[0].value, 0.0f);
    // Entry k stands for k - 24 semitones, so 15 is -9. Labels have two digits, and a sign except
    // at zero.
    EXPECT_EQ(tune[15].label, "-09");
    EXPECT_EQ(tune[24].label, "00");
    EXPECT_EQ(tune[24].value, 0.5f);
    EXPECT_EQ(tune[25].label, "+01");
    // Compared exactly, not within a tolerance: the position has to be the very float that
    // dividing 25 by 48 gives.
    EXPECT_EQ(tune[25].value, 25.0f / 48.0f);
    EXPECT_EQ(tune[48].label, "+24");
    EXPECT_EQ(tune[48].value, 1.0f);
}

TEST(ParamChoices, TheBendRangeNamesTheSemitonesOfItsFourteenSteps) {
    // Thirteen numbers 0..12 for the grid k / 13: the bend spans 12 k / 13 semitones.
    EXPECT_EQ(labelsOf(param::BndRng),
              (std::vector<std::string>{"0", "0.92", "1.85", "2.77", "3.69", "4.62", "5.54",
                                        "6.46", "7.38", "8.31", "9.23", "10.15", "11.08", "12"}));
    // Step 1 of 13: its label is 12 * 1 / 13 = 0.923, cut to two decimals, while its value stays
    // the unrounded fraction.
    EXPECT_EQ(valuesOf(param::BndRng)[1], 1.0f / 13.0f);
}

TEST(ParamChoices, TheDelayTimeNamesItsTenNoteValues) {
    EXPECT_EQ(labelsOf(param::DlyTime),
              (std::vector<std::string>{"1/32", "1/24", "1/16", "1/12", "1/8", "1/6", "1/4",
                                        "1/3", "1/2", "1/1"}));
    EXPECT_EQ(valuesOf(param::DlyTime)[3], 3.0f / 9.0f);
}

TEST(ParamChoices, NoneWhereTheTableNamesNoPositionOfItsOwn) {
    // The last two indices lie just outside the table on either side; they must give an empty list
    // too.
    for (int index : std::initializer_list<int>{param::Mod, param::Bands, param::Lfo1Freq,
                                                param::Cutoff, param::Pan, -1, kParamCount})
        EXPECT_TRUE(choiceNames(index).empty()) << index;
}

TEST(ParamChoices, EachPositionIsWhatTheEngineReadsAndKeeps) {
    Marlune synth{RecordingHost::callback};
    for (int index = 0; index < kParamCount; ++index) {
        const std::vector<ParamChoice> choices = choiceNames(index);
        for (std::size_t k = 0; k < choices.size(); ++k) {
            SCOPED_TRACE(std::string(kParamTable[index].name) + " " + choices[k].label);
            // The highest position number, which is also the scale for truncation. An empty list
            // never gets here, so the subtraction cannot wrap below zero.
            const auto last = static_cast<std::int32_t>(choices.size() - 1);
            // Truncation forgives nothing: a value whose product fell a hair under k would read as
            // position k - 1.
            EXPECT_EQ(truncScale(choices[k].value, last), static_cast<std::int32_t>(k));
            EXPECT_EQ(choiceAt(choices, choices[k].value), k);
            synth.setParameter(index, choices[k].value);
            EXPECT_EQ(synth.getParameter(index), choices[k].value);  // on a stepped grid too
        }
    }
}

TEST(ParamChoices, ValuesBetweenPositionsPlayThePositionBelow) {
    const std::vector<ParamChoice> lfoForms = choiceNames(param::Lfo1Form);
    // 0.5 * 5 is 2.5, cut to 2; likewise 0.99 * 5 is 4.95 and stays at 4 rather than rounding up
    // to "Saw".
    EXPECT_EQ(choiceAt(lfoForms, 0.5f), 2u);  // the table default: Tri
    EXPECT_EQ(choiceAt(lfoForms, 0.99f), 4u);
    // Values outside 0..1 land on the nearer end, so the result still indexes the list.
    EXPECT_EQ(choiceAt(lfoForms, 1.5f), 5u);
    EXPECT_EQ(choiceAt(lfoForms, -1.0f), 0u);
    EXPECT_EQ(choiceAt(choiceNames(param::Osc3Frm), 0.8f), 3u);  // "Analog": Sqr
    // An empty list also answers 0, which is no valid index into it, so a caller has to check for
    // emptiness first.
    EXPECT_EQ(choiceAt({}, 0.5f), 0u);
}

}  // namespace
