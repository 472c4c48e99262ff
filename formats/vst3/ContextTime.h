// The host's process context as the engine asks for its time: the block's tempo, musical
// position, bar, metre and transport as a VstTimeInfo, built once a block and carried forward to
// where a stretch of the block begins when the transport rolls.
#pragma once

#include <algorithm>
#include <cstdint>

#include "formats/common/StretchTime.h"
#include "formats/vst3/interfaces/AudioProcessor.h"
#include "platform/vst/AEffect.h"

namespace vst3 {

class ContextTime {
public:
    // The block's context, read; null when the host gives none.
    void begin(const ProcessContext* context, double sampleRate);
    // What audioMasterGetTime answers `offset` frames into the block: null without a context,
    // as from a VST host that gives no time (the engine then keeps its own 120 BPM).
    const VstTimeInfo* at(int32 offset) {
        return time.at(static_cast<std::uint32_t>(std::max<int32>(offset, 0)));
    }

private:
    void build(const ProcessContext& block, double sampleRate);

    StretchTime time;
    ProcessContext last{};  // what the record was built from, at this rate
    double lastRate = 0.0;
    bool lastBeats = false;  // whether it gave the record a musical position
    bool built = false;
};

}  // namespace vst3
