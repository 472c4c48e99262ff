// The host's process context as the engine asks for its time: the block's tempo, musical
// position, bar, metre and transport as a VstTimeInfo, carried forward to where a stretch of the
// block begins when the transport rolls.
#pragma once

#include "formats/vst3/interfaces/AudioProcessor.h"
#include "platform/vst/AEffect.h"

namespace vst3 {

class ContextTime {
public:
    // The block's context, copied; null when the host gives none.
    void begin(const ProcessContext* context, double sampleRate);
    // What audioMasterGetTime answers `offset` frames into the block: null without a context,
    // as from a VST host that gives no time (the engine then keeps its own 120 BPM).
    const VstTimeInfo* at(int32 offset);

private:
    ProcessContext block{};
    bool known = false;
    double rate = 0.0;
    VstTimeInfo info{};
};

}  // namespace vst3
