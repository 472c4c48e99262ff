/*
 * Makes the vocoder's test input: a random run of segments, from voice-like sound, square waves
 * and noise to silence, NaNs, infinities, denormals and huge values. fill() works frame by frame
 * and calls startSegment() whenever remaining runs out, so segments cross block borders and may
 * begin anywhere in a block. startSegment() draws the kind with its length and settings, which
 * fill() and voiceSample() then read. The played counters record how many frames of each kind went
 * out.
 */
#include "tests/soak/ModulatorSource.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Given as bit patterns because the sign, the payload and the signalling bit matter, not just
// being a NaN. The random picks below use indices 0 to 3 and must follow the length of this table.
const float kNaNs[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::bit_cast<float>(0x7F800001u),  // signalling
                       std::bit_cast<float>(0xFFC00000u),  // negative quiet
                       std::bit_cast<float>(0x7FFFFFFFu)};
}  // namespace

// The strings are looked up by Kind, so their order must follow the enum. which must be below
// kKinds; there is no range check.
const char* ModulatorSource::name(Kind which) {
    static const char* const names[kKinds] = {"voice",    "square",   "noise",        "silence",
                                              "NaN",      "infinity", "denormal",     "spiked voice",
                                              "past full scale", "huge"};
    return names[which];
}

void ModulatorSource::startSegment(double sampleRate) {
    // A kind's share is the gap between two limits: 30 percent voice, 13 percent square, 20
    // percent silence. These are shares of segments, not of time, as a silence lasts up to 20
    // seconds and a burst of NaNs at most 20000 frames.
    const double pick = random.uniform();
    auto seconds = [&](double lo, double hi) {
        // The added frame keeps a segment from having no length at all.
        return static_cast<std::int64_t>(random.uniform(lo, hi) * sampleRate) + 1;
    };
    if (pick < 0.30) {
        kind = Voice;
        remaining = seconds(0.5, 8.0);
        frequency = random.uniform(80.0, 320.0);
        vowelRate = random.uniform(1.0, 6.0);
    } else if (pick < 0.43) {
        kind = Square;
        remaining = seconds(0.1, 5.0);
        frequency = random.logUniform(20.0, 8000.0);
        // In 15 percent of the square segments the right channel is the negated left, so a sum of
        // the two channels cancels to zero.
        opposite = random.chance(0.15);
    } else if (pick < 0.46) {
        kind = Hot;  // a float host's overs: 3.5 to 26 dB past full scale
        remaining = seconds(0.1, 3.0);
        frequency = random.logUniform(20.0, 8000.0);
        gain = random.uniform(1.5, 20.0);
    } else if (pick < 0.48) {
        kind = Huge;
        remaining = random.between(1, 5000);
        frequency = random.logUniform(20.0, 8000.0);
        // Half of these segments start their range at 1e6, the other half at 1e30. The top lies
        // just under the largest float, about 3.4028e38, so the samples stay finite.
        gain = random.logUniform(random.chance(0.5) ? 1e6 : 1e30, 3.4e38);
    } else if (pick < 0.55) {
        kind = Noise;
        remaining = seconds(0.1, 3.0);
    } else if (pick < 0.75) {
        kind = Silence;
        remaining = seconds(1.0, 20.0);
    } else if (pick < 0.83) {
        kind = NotANumber;
        remaining = random.between(1, 20000);
        // Bit 0 stands for the left channel and bit 1 for the right. Starting at 1 means that at
        // least one channel carries the burst.
        channelMask = random.between(1, 3);
        burstValue = kNaNs[random.between(0, 3)];
    } else if (pick < 0.91) {
        kind = Infinity;
        remaining = random.between(1, 20000);
        channelMask = random.between(1, 3);
        burstValue = random.chance(0.5) ? std::numeric_limits<float>::infinity()
                                        : -std::numeric_limits<float>::infinity();
        alternate = random.chance(0.3);
    } else if (pick < 0.96) {
        kind = Denormal;
        remaining = seconds(0.05, 4.0);
    } else {
        kind = Spiked;
        remaining = seconds(0.2, 3.0);
        frequency = random.uniform(80.0, 320.0);
    }
    // Oscillators begin each segment at the start of a cycle. The low-pass and vowel states are
    // not reset and run on from the last voice.
    phase = 0.0;
}

float ModulatorSource::voiceSample(double sampleRate) {
    // A pulse train through a one-pole low-pass, shaped by three moving formant sines: enough
    // of a formant envelope for the vocoder to follow.
    phase += frequency / sampleRate;
    // One subtraction is enough while the frequency stays below the sample rate.
    if (phase >= 1.0) phase -= 1.0;
    vowelPhase += vowelRate / sampleRate;
    if (vowelPhase >= 1.0) vowelPhase -= 1.0;
    // High for a tenth of the cycle: 0.1 * 1 - 0.9 * 0.11 = 0.001, so the train has almost no
    // constant part.
    const float pulse = phase < 0.1 ? 1.0f : -0.11f;
    lowpass += (pulse - lowpass) * 0.2f;
    double shaped = 0.0;
    for (int k = 0; k < 3; ++k) {
        // Each formant swings by 30 percent around its centre, a third of a vowel cycle apart from
        // the next.
        const double f = formant[k] * (1.0 + 0.3 * std::sin(kTwoPi * (vowelPhase + k / 3.0)));
        // phase / frequency is the time since the pulse began, so each sine restarts with the
        // pulse. The weights 1, 1/2 and 1/3 add up to 1.833, which the division by 1.84 below
        // brings back to within 1.
        shaped += std::sin(kTwoPi * phase * f / frequency) / (k + 1);
    }
    // Runs from 0.05 to 0.95, so the voice fades but does not stop.
    const double envelope = 0.5 + 0.45 * std::sin(kTwoPi * vowelPhase);
    return static_cast<float>(0.5 * envelope * (0.6 * lowpass + 0.4 * shaped / 1.84));
}

void ModulatorSource::fill(float* left, float* right, int frames, double sampleRate,
                           bool forcedSilence) {
    // The current segment stands still meanwhile: nothing is drawn and remaining does not move, so
    // it goes on where it was once the silence ends.
    if (forcedSilence) {
        for (int f = 0; f < frames; ++f) left[f] = right[f] = 0.0f;
        played[Silence] += frames;
        return;
    }
    for (int f = 0; f < frames; ++f) {
        if (remaining <= 0) startSegment(sampleRate);
        --remaining;
        ++played[kind];
        float l = 0.0f, r = 0.0f;
        switch (kind) {
        case Voice: l = r = voiceSample(sampleRate); break;
        case Square:
            phase += frequency / sampleRate;
            if (phase >= 1.0) phase -= 1.0;
            l = phase < 0.5 ? 1.0f : -1.0f;
            r = opposite ? -l : l;
            break;
        case Hot:
        case Huge:
            phase += frequency / sampleRate;
            if (phase >= 1.0) phase -= 1.0;
            // The level is drawn anew for each frame, between half and the whole of gain, which
            // lays noise over the square wave.
            l = r = static_cast<float>((phase < 0.5 ? gain : -gain) * random.uniform(0.5, 1.0));
            break;
        case Noise:
            l = static_cast<float>(random.uniform(-1.0, 1.0));
            r = static_cast<float>(random.uniform(-1.0, 1.0));
            break;
        case Silence: break;
        case NotANumber:
        case Infinity: {
            // remaining drops by one each frame, so its lowest bit turns the sign over from one
            // sample to the next.
            const float value = alternate && (remaining & 1) ? -burstValue : burstValue;
            l = (channelMask & 1) ? value : 0.0f;
            r = (channelMask & 2) ? value : 0.0f;
            break;
        }
        // The mask keeps the sign and the mantissa and clears the exponent, which leaves a
        // denormal or, rarely, a zero. Each channel gets its own draw.
        case Denormal:
            // below the smallest normal float: 1.4e-45 .. 1.1e-38
            l = std::bit_cast<float>(random.bits32() & 0x807FFFFFu);
            r = std::bit_cast<float>(random.bits32() & 0x807FFFFFu);
            break;
        case Spiked:
            l = r = voiceSample(sampleRate);
            // About one frame in a hundred gets a NaN on the left and, by a separate draw, an
            // infinity on the right, so bad values mostly arrive alone amid ordinary voice.
            if (random.chance(0.01)) l = kNaNs[random.between(0, 3)];
            if (random.chance(0.01))
                r = random.chance(0.5) ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::infinity();
            break;
        default: break;
        }
        left[f] = l;
        right[f] = r;
    }
}
