// MoVca: the amplifier, multiplying each voice by its envelope level with a linear ramp across
// the sub-block so that control-rate steps do not click.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"
#include "modules/VoiceKernels.h"

class MoMix;
class ModuleOwner;

class MoVca final : public Module {
public:
    explicit MoVca(ModuleOwner* owner);
    ~MoVca() = default;

    void process(std::int32_t frames, bool controlTick) override;
    // The mixer's process and this one's in one pass, the mix never stored, where the mixer's out
    // is this one's input and every voice sounds; otherwise the one, then the other.
    void processMixed(std::int32_t frames, MoMix& mixer);

    // The gain a voice reached at the end of the last sub-block, for tests.
    float voiceGain(int voice) const { return currentGain[voice]; }

    VoiceBuffer out;

    BufferInput in;
    VoiceInput gain;

private:
    // The sub-block's ramp: each voice's step into delta, its target kept, and into reached the
    // gain it ends at, to be taken once the ramp has read the gain it starts from. Inline in
    // both ways.
    inline void aim(std::int32_t frames, float* delta, float* reached);
    inline void settle(const float* reached);

    // The owner's voice flags, found once: they stay where they are.
    const std::int32_t* active;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
    alignas(16) float currentGain[kVoices] = {};
    alignas(16) float targetGain[kVoices] = {};
};
