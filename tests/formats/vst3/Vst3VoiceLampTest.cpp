// The voice lamp from the processor to the controller's window: the processor reports its state
// as the read-only "Voice" whenever it changes (and once after each activation), and the
// controller's engine shows what the host passes on. "Voice" is no part of the state.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "formats/vst3/ParameterIds.h"
#include "tests/formats/vst3/MemoryStream.h"
#include "tests/formats/vst3/Vst3Rig.h"
#include "tests/support/VoiceLampCourse.h"

using namespace vst3;

namespace {

constexpr ParamID kVoice = 2000;
constexpr int32 kListIndex = 68 + 1 + 129;  // after the engine's, the program and the MIDI ones

std::optional<ParamValue> reportedLamp(Vst3Rig& rig) {
    PointQueue* queue = rig.outputChanges().queueOf(kVoice);
    if (!queue || queue->all().empty()) return std::nullopt;
    EXPECT_EQ(queue->all().size(), 1u);
    return queue->all().back().second;
}

TEST(Vst3VoiceLamp, IsAReadOnlyListOfThreeStatesAfterEveryOtherParameter) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    ASSERT_EQ(controller.getParameterCount(), kListIndex + 1);
    ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(kListIndex, info), kResultOk);
    EXPECT_EQ(info.id, kVoice);
    std::u16string title;
    for (const TChar* c = info.title; *c; ++c) title += static_cast<char16_t>(*c);
    EXPECT_EQ(title, u"Voice");
    EXPECT_EQ(info.stepCount, 2);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly | ParameterInfo::kIsList);

    const struct {
        ParamValue value;
        const char16_t* text;
        ParamValue plain;
    } states[] = {{0.0, u"Off", 0}, {0.5, u"Voice", 1}, {1.0, u"No voice", 2}};
    for (const auto& state : states) {
        String128 shown{};
        ASSERT_EQ(controller.getParamStringByValue(kVoice, state.value, shown), kResultOk);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shown)), state.text);
        ParamValue back = -1;
        ASSERT_EQ(controller.getParamValueByString(kVoice, shown, back), kResultOk);
        EXPECT_EQ(back, state.value);
        EXPECT_EQ(controller.normalizedParamToPlain(kVoice, state.value), state.plain);
        EXPECT_EQ(controller.plainParamToNormalized(kVoice, state.plain), state.value);
    }
}

// The host passes the processor's value on; the controller's engine shows it, and its state
// stays the program's.
TEST(Vst3VoiceLamp, TheControllerShowsWhatTheHostPassesOnAndKeepsItOutOfItsState) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    IEditController& controller = rig.edit();
    ComPtr<MemoryStream> before = ComPtr<MemoryStream>::make();
    ASSERT_EQ(controller.getState(before.get()), kResultOk);
    EXPECT_EQ(controller.getParamNormalized(kVoice), 0.0);
    for (const ParamValue value : {0.5, 1.0, 0.0, 1.0}) {
        ASSERT_EQ(controller.setParamNormalized(kVoice, value), kResultOk);
        EXPECT_EQ(controller.getParamNormalized(kVoice), value);
    }
    ComPtr<MemoryStream> after = ComPtr<MemoryStream>::make();
    ASSERT_EQ(controller.getState(after.get()), kResultOk);
    EXPECT_EQ(after->contents(), before->contents());
    EXPECT_EQ(controller.setParamNormalized(kVoice, 0.4), kResultOk);  // between: the nearest
    EXPECT_EQ(controller.getParamNormalized(kVoice), 0.5);
}

TEST(Vst3VoiceLamp, TheProcessorReportsEachChangeOfTheLampOnce) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    // The host echoing the value back changes nothing the processor measures.
    rig.changes().add(kVoice, 0, 1.0);
    std::vector<std::pair<int, ParamValue>> reports;
    for (int block = 0; block < voice_lamp::kBlocks; ++block) {
        ASSERT_EQ(rig.runVoiceLampBlock(block), kResultOk);
        if (const std::optional<ParamValue> value = reportedLamp(rig))
            reports.emplace_back(block, *value);
    }
    std::vector<std::pair<int, ParamValue>> expected;
    for (const auto& [block, state] : voice_lamp::kChanges) expected.emplace_back(block, state / 2.0);
    EXPECT_EQ(reports, expected);

    // Activated anew, the processor tells its state again, though unchanged.
    ASSERT_EQ(rig.audio().setProcessing(false), kResultOk);
    ASSERT_EQ(rig.component().setActive(false), kResultOk);
    ASSERT_EQ(rig.component().setActive(true), kResultOk);
    ASSERT_EQ(rig.audio().setProcessing(true), kResultOk);
    rig.run(voice_lamp::kBlockFrames);
    EXPECT_TRUE(reportedLamp(rig));
    rig.run(voice_lamp::kBlockFrames);
    EXPECT_FALSE(reportedLamp(rig));
}

// A block that brings no list for the processor's changes leaves the report to the next.
TEST(Vst3VoiceLamp, ABlockWithoutAListOfChangesLeavesTheReportToTheNext) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    std::vector<float> voice(voice_lamp::kBlockFrames, voice_lamp::kVoiceLevel);
    const float* modulator[] = {voice.data(), voice.data()};
    ASSERT_EQ(rig.run(voice_lamp::kBlockFrames, modulator, false,
                      [](ProcessData& data) { data.outputParameterChanges = nullptr; }),
              kResultOk);
    rig.run(voice_lamp::kBlockFrames);
    EXPECT_EQ(reportedLamp(rig), 0.5);
}

}  // namespace
