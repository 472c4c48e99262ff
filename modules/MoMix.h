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

    VoiceBuffer out;

    BufferInput in1;
    BufferInput in2;
    BufferInput in3;
    ScalarInput level1;
    ScalarInput level2;
    ScalarInput level3;

private:
    // The owner's flags of the two vector halves, found once: they stay where they are.
    const std::int32_t* groupActive;
    const VoiceLoops& loops = voiceLoops();  // asked once: the processor's widest
};
