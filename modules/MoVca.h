// MoVca: the amplifier, multiplying each voice by its envelope level with a linear ramp across
// the sub-block so that control-rate steps do not click.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"
#include "modules/VoiceKernels.h"

class ModuleOwner;

class MoVca final : public Module {
public:
    explicit MoVca(ModuleOwner* owner);
    ~MoVca() = default;

    void process(std::int32_t frames, bool controlTick) override;

    // The gain a voice reached at the end of the last sub-block, for tests.
    float voiceGain(int voice) const { return currentGain[voice]; }

    VoiceBuffer out;

    BufferInput in;
    VoiceInput gain;

private:
    // The owner's voice flags, found once: they stay where they are.
    const std::int32_t* active;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
    alignas(16) float currentGain[kVoices] = {};
    alignas(16) float targetGain[kVoices] = {};
};
