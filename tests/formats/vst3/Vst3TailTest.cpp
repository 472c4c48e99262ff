// The tail the processor reports follows the values it was given and the host's tempo: sums
// worked out by hand from the modules' constants (the vocoder's frame of 512, the shortest
// release's 225 control steps of 88.2 frames, one echo of a whole note, the chorus's 1601, the
// reverb's fall of 90 dB in 1.5 * (3.9 t + 0.1) s and its longest comb of 1153).
#include <gtest/gtest.h>

#include <optional>

#include "engine/ParamDef.h"
#include "tests/formats/vst3/Vst3Rig.h"

using namespace vst3;

namespace {

// The release is left at its default, 0.
struct EffectValues {
    double delayTime, delayFeedback, delayLevel, chorusLevel, reverbTime, reverbLevel;
};

constexpr uint32 kFrameAndRelease = 512 + 19845;

// The values in one block at `tempo` (none: no process context), then the tail reported.
uint32 tailAfter(const EffectValues& values, std::optional<double> tempo) {
    Vst3Rig rig;
    if (!rig.ready()) return 0;
    if (tempo) {
        ProcessContext context{};
        context.state = ProcessContext::kTempoValid;
        context.sampleRate = Vst3Rig::kRate;
        context.tempo = *tempo;
        rig.context = context;
    } else {
        rig.context.reset();
    }
    rig.changes().add(param::DlyTime, 0, values.delayTime);
    rig.changes().add(param::DlyFbk, 0, values.delayFeedback);
    rig.changes().add(param::DlyLv, 0, values.delayLevel);
    rig.changes().add(param::ChrsLv, 0, values.chorusLevel);
    rig.changes().add(param::RevTime, 0, values.reverbTime);
    rig.changes().add(param::RevLevel, 0, values.reverbLevel);
    rig.run(64, nullptr);
    return rig.audio().getTailSamples();
}

TEST(Vst3Tail, IsAsLongAsTheEffectsRingAtTheirValuesAndTheHostTempo) {
    const struct {
        const char* what;
        EffectValues values;
        std::optional<double> tempo;
        uint32 frames;
    } cases[] = {
        {"every effect off", {0, 0, 0, 0, 0, 0}, 120.0, kFrameAndRelease},
        {"one echo of a whole note at 120 BPM", {1, 0, 1, 0, 0, 0}, 120.0,
         kFrameAndRelease + 88200},
        {"one echo of a whole note at 60 BPM", {1, 0, 1, 0, 0, 0}, 60.0,
         kFrameAndRelease + 176400},
        {"no context: the engine's own 120 BPM", {1, 0, 1, 0, 0, 0}, std::nullopt,
         kFrameAndRelease + 88200},
        // 1.5 * 2.05 s * 44100 = 135607.5.
        {"chorus and reverb at time 0.5", {0, 0, 0, 0.2, 0.5, 0.2}, 120.0,
         kFrameAndRelease + 1601 + 135608 + 1153},
    };
    for (const auto& c : cases) EXPECT_EQ(tailAfter(c.values, c.tempo), c.frames) << c.what;
}

}  // namespace
