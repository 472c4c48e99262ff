// Fields the host marks invalid, or that are no finite number, are left out; a tempo that is not
// positive is no tempo.
#include "formats/vst3/ContextTime.h"

#include <cmath>

#include "formats/common/TransportCarry.h"

namespace vst3 {

namespace {

bool has(const ProcessContext& context, uint32 flag) {
    return (context.state & flag) != 0;
}

}  // namespace

void ContextTime::begin(const ProcessContext* context, double sampleRate) {
    known = context != nullptr;
    if (known) block = *context;
    rate = sampleRate;
}

const VstTimeInfo* ContextTime::at(int32 offset) {
    if (!known) return nullptr;
    info = VstTimeInfo{};
    const bool playing = has(block, ProcessContext::kPlaying);
    // A stopped transport stays where it is over the whole block.
    const double moved = playing ? static_cast<double>(offset) : 0.0;
    info.sampleRate = rate;
    info.samplePos = static_cast<double>(block.projectTimeSamples) + moved;
    info.flags = playing ? kVstTransportPlaying : 0;
    if (has(block, ProcessContext::kRecording)) info.flags |= kVstTransportRecording;

    const bool tempoKnown =
        transport::usableTempo(has(block, ProcessContext::kTempoValid), block.tempo);
    if (tempoKnown) {
        info.tempo = block.tempo;
        info.flags |= kVstTempoValid;
    }
    const double quarterNotesMoved =
        tempoKnown ? transport::quarterNotesOver(moved, block.tempo, rate) : 0.0;
    if (has(block, ProcessContext::kProjectTimeMusicValid) &&
        std::isfinite(block.projectTimeMusic)) {
        info.ppqPos = block.projectTimeMusic + quarterNotesMoved;
        info.flags |= kVstPpqPosValid;
    }
    if (has(block, ProcessContext::kTimeSigValid) && block.timeSigNumerator > 0 &&
        block.timeSigDenominator > 0) {
        info.timeSigNumerator = block.timeSigNumerator;
        info.timeSigDenominator = block.timeSigDenominator;
        info.flags |= kVstTimeSigValid;
    }
    // The bar the block began in: a stretch that crosses a bar line keeps it.
    if (has(block, ProcessContext::kBarPositionValid) && std::isfinite(block.barPositionMusic)) {
        info.barStartPos = block.barPositionMusic;
        info.flags |= kVstBarsValid;
    }
    if (has(block, ProcessContext::kCycleValid) && std::isfinite(block.cycleStartMusic) &&
        std::isfinite(block.cycleEndMusic)) {
        info.cycleStartPos = block.cycleStartMusic;
        info.cycleEndPos = block.cycleEndMusic;
        info.flags |= kVstCyclePosValid;
    }
    if (has(block, ProcessContext::kCycleActive)) info.flags |= kVstTransportCycleActive;
    return &info;
}

}  // namespace vst3
