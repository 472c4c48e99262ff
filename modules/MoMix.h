// MoMix: the mixer of the three oscillators of every voice, skipping four-voice groups that are
// all idle.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"
#include "modules/VoiceKernels.h"

class ModuleOwner;

class MoMix final : public Module {
public:
    explicit MoMix(ModuleOwner* owner);
    ~MoMix() = default;

    void process(std::int32_t frames, bool controlTick) override;

    // The three oscillators' gains as the mix applies them.
    void gains(float (&into)[3]) const {
        into[0] = level1() * kOscillatorScale;
        into[1] = level2() * kOscillatorScale;
        into[2] = level3();
    }
    // Every voice sounds: the mix of all eight may go straight into the amplifier's ramp.
    bool allVoicesSound() const { return groupActive[0] && groupActive[1]; }

    VoiceBuffer out;

    BufferInput in1;
    BufferInput in2;
    BufferInput in3;
    ScalarInput level1;
    ScalarInput level2;
    ScalarInput level3;

private:
    // The first two oscillators are scaled by 0.4, the third is not: at equal levels it is 2.5
    // times as loud as each of the others.
    static constexpr float kOscillatorScale = 0.4f;

    // The owner's flags of the two vector halves, found once: they stay where they are.
    const std::int32_t* groupActive;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
};
