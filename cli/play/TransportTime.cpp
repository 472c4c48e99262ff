// Bars and beats count from 1; ticks from 0 within the beat.
#include "cli/play/TransportTime.h"

#include <cmath>

namespace {

constexpr double kQuarterNote = 4.0;  // a beat_type of 4
constexpr double kSecondsPerMinute = 60.0;
// No time signature has more beats or a shorter note; what does is no signature at all.
constexpr double kMaxSignature = 1024.0;

bool positive(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

std::optional<VstTimeInfo> transportTimeInfo(const jack_position_t& position,
                                             jack_transport_state_t state) {
    if (!(position.valid & JackPositionBBT)) return std::nullopt;
    const double beatsPerBar = position.beats_per_bar;
    const double beatType = position.beat_type;
    const double tick = (position.valid & JackTickDouble) ? position.tick_double : position.tick;
    if (!positive(position.beats_per_minute) || !positive(beatsPerBar) || !positive(beatType) ||
        beatsPerBar > kMaxSignature || beatType > kMaxSignature ||
        !positive(position.ticks_per_beat) || position.bar < 1 || position.beat < 1 ||
        !std::isfinite(tick) || tick < 0.0 || position.frame_rate == 0)
        return std::nullopt;

    const double quartersPerBeat = kQuarterNote / beatType;
    const double barStartBeats = (position.bar - 1.0) * beatsPerBar;
    double beats = barStartBeats + (position.beat - 1.0) + tick / position.ticks_per_beat;
    // The bar, beat and tick of some frames before this period: carried forward to its start.
    if (position.valid & JackBBTFrameOffset)
        beats += position.bbt_offset * position.beats_per_minute /
                 (kSecondsPerMinute * position.frame_rate);

    VstTimeInfo info{};
    info.samplePos = position.frame;
    info.sampleRate = position.frame_rate;
    info.tempo = position.beats_per_minute * quartersPerBeat;
    info.ppqPos = beats * quartersPerBeat;
    info.barStartPos = barStartBeats * quartersPerBeat;
    info.timeSigNumerator = static_cast<VstInt32>(std::lround(beatsPerBar));
    info.timeSigDenominator = static_cast<VstInt32>(std::lround(beatType));
    info.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid |
                 (state == JackTransportRolling ? kVstTransportPlaying : 0);
    return info;
}
