// Fields the host marks invalid, or that are no finite number, are left out; a tempo that is not
// positive is no tempo.
#include "formats/vst3/ContextTime.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace vst3 {

namespace {

bool has(const ProcessContext& context, uint32 flag) {
    return (context.state & flag) != 0;
}

// The fields the record takes beside the state and the positions lie side by side, from the bar
// to the metre: compared as one run of bytes.
constexpr std::size_t kHeldFrom = offsetof(ProcessContext, barPositionMusic);
constexpr std::size_t kHeldEnd = offsetof(ProcessContext, timeSigDenominator) + sizeof(int32);
static_assert(offsetof(ProcessContext, cycleStartMusic) > kHeldFrom &&
              offsetof(ProcessContext, cycleEndMusic) > kHeldFrom &&
              offsetof(ProcessContext, tempo) > kHeldFrom &&
              offsetof(ProcessContext, timeSigNumerator) > kHeldFrom);

bool sameHeldFields(const ProcessContext& a, const ProcessContext& b) {
    return std::memcmp(reinterpret_cast<const char*>(&a) + kHeldFrom,
                       reinterpret_cast<const char*>(&b) + kHeldFrom, kHeldEnd - kHeldFrom) == 0;
}

// A musical position the record takes.
bool beatsGiven(const ProcessContext& context) {
    return has(context, ProcessContext::kProjectTimeMusicValid) &&
           std::isfinite(context.projectTimeMusic);
}

}  // namespace

void ContextTime::begin(const ProcessContext* context, double sampleRate) {
    if (!context) {
        time.clear();
        built = false;
        return;
    }
    const ProcessContext& block = *context;
    const bool beats = beatsGiven(block);
    if (built && block.state == last.state && beats == lastBeats &&
        sameBits(sampleRate, lastRate) && sameHeldFields(block, last)) {
        // Only the positions moved, as a rolling transport's do every block.
        time.move(0, static_cast<double>(block.projectTimeSamples),
                  beats ? block.projectTimeMusic : 0.0);
        return;
    }
    build(block, sampleRate);
    last = block;
    lastRate = sampleRate;
    lastBeats = beats;
    built = true;
}

void ContextTime::build(const ProcessContext& block, double sampleRate) {
    VstTimeInfo& info = time.state(0);
    info.sampleRate = sampleRate;
    info.samplePos = static_cast<double>(block.projectTimeSamples);
    info.flags = has(block, ProcessContext::kPlaying) ? kVstTransportPlaying : 0;
    if (has(block, ProcessContext::kRecording)) info.flags |= kVstTransportRecording;

    if (transport::usableTempo(has(block, ProcessContext::kTempoValid), block.tempo)) {
        info.tempo = block.tempo;
        info.flags |= kVstTempoValid;
    }
    if (beatsGiven(block)) {
        info.ppqPos = block.projectTimeMusic;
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
    time.settle(true);
}

}  // namespace vst3
