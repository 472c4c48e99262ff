// Each term from the constants of the module that rings, so that the tail follows the sound.
#include "formats/common/InstrumentTail.h"

#include <algorithm>
#include <cmath>

#include "effects/CombReverb.h"
#include "effects/StereoChorus.h"
#include "effects/TempoDelay.h"
#include "engine/ParamDef.h"
#include "engine/SynthCore.h"
#include "formats/common/EngineLatency.h"
#include "modules/MoEgAR.h"
#include "modules/NumericHelpers.h"

namespace {

constexpr double kFallDecades = 4.5;  // -90 dB in amplitude
constexpr double kReverbFallPerDecay = kFallDecades / 3.0;  // its decay time is to -60 dB
constexpr double kOwnTempo = 120.0;
constexpr double kWholeNoteSecondsAtOneBpm = 4.0 * 60.0;
constexpr double kMostFrames = 4294967294.0;  // one short of "infinite"

// A releasing voice's level, 1 at the note's end, falls by the factor every 100 steps.
double releaseFrames(float release, double sampleRate) {
    const double perHundredSteps = -std::log10(MoEgAR::releaseFallPerHundredSteps(release));
    const double steps = std::ceil(100.0 * kFallDecades / perHundredSteps);
    return std::ceil(steps * sampleRate / SynthCore::kControlRate);
}

// The delay's length in samples as TempoDelay::configure takes it; length 0 reads the slot
// written a whole line before.
double echoSpacing(float time, double sampleRate, double tempo) {
    if (!(tempo >= SynthCore::kLowestTempo && tempo <= SynthCore::kHighestTempo))
        tempo = kOwnTempo;
    const double rate = std::trunc(sampleRate);  // the engine times in whole samples per second
    const auto wholeNote =
        static_cast<float>(std::trunc(rate * kWholeNoteSecondsAtOneBpm / tempo));
    const float note = TempoDelay::noteFractions[truncScale(time, TempoDelay::kLastNote)];
    const auto length = static_cast<std::int32_t>(static_cast<std::int64_t>(wholeNote * note) &
                                                  TempoDelay::kLineMask);
    return length == 0 ? TempoDelay::kLineSamples : length;
}

// The first echo and those after it that stay within 90 dB of it.
double echoCount(float feedback) {
    const double gain = feedback * TempoDelay::kMaxFeedback;
    if (gain <= 0.0) return 1.0;
    return 1.0 + std::floor(kFallDecades / -std::log10(gain));
}

}  // namespace

TailSettings TailSettings::of(const EngineInstance& engine) {
    return {engine.getParameter(param::Release), engine.getParameter(param::DlyTime),
            engine.getParameter(param::DlyFbk),  engine.getParameter(param::DlyLv),
            engine.getParameter(param::ChrsLv),  engine.getParameter(param::RevTime),
            engine.getParameter(param::RevLevel)};
}

std::uint32_t tailFrames(const TailSettings& settings, double sampleRate, double tempo) {
    if (!(std::isfinite(sampleRate) && sampleRate > 0.0)) return kEngineLatencyFrames;
    double frames = kEngineLatencyFrames + releaseFrames(settings.release, sampleRate);
    if (settings.delayLevel > 0.0f)
        frames += echoCount(settings.delayFeedback) *
                  echoSpacing(settings.delayTime, sampleRate, tempo);
    if (settings.chorusLevel > 0.0f)
        frames += StereoChorus::kCentreSamples + StereoChorus::kSweepSamples + 1;  // interpolated
    if (settings.reverbLevel > 0.0f && settings.reverbTime > 0.0f)
        frames += std::ceil(kReverbFallPerDecay * CombReverb::decaySeconds(settings.reverbTime) *
                            sampleRate) +
                  CombReverb::kLongestComb;
    return static_cast<std::uint32_t>(std::min(frames, kMostFrames));
}
