// The envelope: attack length and release factor at parameter changes, one step per control step.
#include "modules/MoEgAR.h"

#include <cmath>

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"

namespace {
constexpr float kLevelFloor = 1e-20f;  // below this a releasing level is exactly 0
}

MoEgAR::MoEgAR(ModuleOwner* synth) {
    gate.bind(nullptr);
    attack.bind(nullptr);
    release.bind(nullptr);
    owner = synth;
    owner->rack().addModule(this);
    paramChanged(0, 0.0f);
}

void MoEgAR::paramChanged(std::int32_t, float) {
    // 2^(12 attack) steps to the nearest (ties to even): 1 step (2 ms) at 0, 64 at 0.5, 4096 at 1.
    attackSteps = static_cast<std::int32_t>(std::nearbyint(fastPow2(12.0f * attack())));
    if (attackSteps < 1) attackSteps = 1;
    attackStep = 1.0f / static_cast<float>(attackSteps);
    // (0.89 release + 0.01)^(1/100), as 10^(log10(.)/100) in single precision: the level falls
    // by the factor 0.89 release + 0.01 every 100 steps (0.2 s), -40 dB per 0.2 s at 0.
    releaseFactor = std::pow(10.0f, std::log10(releaseFallPerHundredSteps(release())) / 100.0f);
}

void MoEgAR::controlStep() {
    const std::int32_t* active = owner->activeVoices();
    // Every voice on its own: the order, 7 down to 0 as the allocator scans, changes nothing.
    for (int i = kVoices - 1; i >= 0; --i) {
        if (!active[i]) continue;
        const float g = gate[i];
        float value = level[i];
        if (g == 0.0f) {
            // A gate dropping during the attack leaves the stage at 1 while the level decays.
            value *= releaseFactor;
            if (stage[i] == Hold) stage[i] = IdleOrRelease;
        } else {
            if (stage[i] == IdleOrRelease) {  // the attack always restarts from 0
                value = 0.0f;
                stage[i] = Attack;
                attackCount[i] = 0;
            }
            if (stage[i] == Attack) {
                value += g * attackStep;
                if (++attackCount[i] >= attackSteps) stage[i] = Hold;
            }
        }
        if (value > 1.0f) value = 1.0f;
        if (value < kLevelFloor) value = 0.0f;
        level[i] = value;
    }
}
