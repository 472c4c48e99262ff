// MoEgAR: the attack-release amplitude envelope of eight voices, one step per control step: a
// linear attack to the gate's velocity, a hold, and an exponential release to exactly zero.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoEgAR final : public Module {
public:
    enum Stage : std::int32_t { IdleOrRelease = 0, Attack = 1, Hold = 2 };

    // The factor a releasing level falls by every 100 control steps at the release control (0..1).
    static float releaseFallPerHundredSteps(float release) { return 0.89f * release + 0.01f; }

    explicit MoEgAR(ModuleOwner* owner);
    ~MoEgAR() = default;

    void paramChanged(std::int32_t index, float value) override;
    // The levels move on control ticks only. Inline, so that a patch that calls it directly
    // passes the sub-blocks between ticks at once.
    void process(std::int32_t, bool controlTick) override {
        if (controlTick) controlStep();
    }

    // Read-only views of the derived state, for tests.
    std::int32_t attackLengthSteps() const { return attackSteps; }
    float releaseFactorPerStep() const { return releaseFactor; }
    std::int32_t voiceStage(int voice) const { return stage[voice]; }
    std::int32_t attackStepsDone(int voice) const { return attackCount[voice]; }

    VoiceValues level;

    VoiceInput gate;
    ScalarInput attack;
    ScalarInput release;

private:
    void controlStep();

    ModuleOwner* owner;
    float attackStep = 1.0f;     // 1 / attackSteps
    float releaseFactor = 1.0f;  // level multiplier per control step while the gate is off
    std::int32_t attackSteps = 1;
    std::int32_t attackCount[kVoices] = {};
    std::int32_t stage[kVoices] = {};
};
