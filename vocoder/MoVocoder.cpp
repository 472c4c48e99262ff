// The vocoder: framing, spectral envelopes, band averaging, whitening, equaliser and output mix.
#include "vocoder/MoVocoder.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <utility>

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"
#include "modules/Quad.h"
#include "vocoder/MirroredQuad.h"
#include "vocoder/RealFft512.h"

namespace {

constexpr int kFrameBuffers = 4;                 // carrier frame and next, modulator frame and next
constexpr std::align_val_t kFrameAlignment{16};  // for the four-float stages of the transform
constexpr int kTopBin = 255;     // bins 1..255 carry the envelopes; 0 and 256 stay empty
constexpr float kFloor = 1e-4f;  // keeps the envelopes, and the whitening divisor, off zero
constexpr float kEnvelopeCeiling = 40.0f;  // envelopes saturate at 40, reached from A = 60
// Stands in for 1/256 = 0.00390625, the inverse transform's missing gain. Not exact: the carrier
// reaches the vocoded output at 0.0039 x 256 = 0.9984 (-0.014 dB), the level every stored sound
// was voiced at, so exactly 1/256 would change every render.
constexpr float kOverlapGain = 0.0039f;

// The magnitude of bin k of a spectrum in the transform's layout.
float magnitude(const float* spectrum, int k) {
    const float re = spectrum[k];
    const float im = spectrum[MoVocoder::kFrameSize - k];
    return std::sqrt(re * re + im * im);
}

// Magnitudes of bins 1..255 into the same bins of out, which may be the spectrum itself: bins
// 4..255 four at a time, their sine parts read backwards from 257..508.
void computeMagnitudes(const float* spectrum, float* out) {
    for (int k = 1; k < 4; ++k) out[k] = magnitude(spectrum, k);
    for (int k = 4; k <= kTopBin; k += 4) {
        const Quad re = Quad::load(spectrum + k);
        const Quad im = loadReversed(spectrum + MoVocoder::kFrameSize - 3 - k);
        squareRoot(re * re + im * im).store(out + k);
    }
}

// One frame of smoothing towards the saturated magnitudes, floored. Four bins at a time from
// bin 0, which like bin 256 is then set to the floor. The magnitudes are never negative, so
// softClip reduces to its cubic and its ceiling.
void followEnvelope(float* envelope, const float* magnitudes, float followFactor) {
    const Quad ceiling(kEnvelopeCeiling), knee(1.5f), one(1.0f), cubic(0.15f),
        envelopeFloor(kFloor);
    const Quad follow(followFactor);
    for (int k = 0; k <= kTopBin; k += 4) {
        const Quad x = Quad::load(magnitudes + k) / ceiling;
        const Quad target = ceiling * select(knee < x, one, x - cubic * (x * x * x));
        const Quad current = Quad::load(envelope + k);
        // max returns its second operand when either is NaN, as the scalar floor test would.
        max(envelopeFloor, current + (target - current) * follow).store(envelope + k);
    }
    envelope[0] = kFloor;
    envelope[kTopBin + 1] = kFloor;
}

}  // namespace

MoVocoder::MoVocoder(ModuleOwner* engine) : owner(engine) {
    frameBlock = static_cast<float*>(
        ::operator new(sizeof(float) * kFrameBuffers * kFrameSize, kFrameAlignment));
    std::fill_n(frameBlock, kFrameBuffers * kFrameSize, 0.0f);
    carrierFrame = frameBlock;
    carrierNext = frameBlock + kFrameSize;
    modulatorFrame = frameBlock + 2 * kFrameSize;
    modulatorNext = frameBlock + 3 * kFrameSize;

    // Periodic Hann, in single precision from the angle n * 2 pi / 512.
    for (int n = 0; n < kFrameSize; ++n) {
        const float angle = static_cast<float>(n) * 6.2831855f / 512.0f;
        analysisWindow[n] = 0.5f - 0.5f * std::cos(angle);
        carrierWindow[n] = std::sqrt(analysisWindow[n]);
    }

    sampleRate = owner->getSampleRateInt();
    owner->rack().addModule(this);

    std::fill_n(eqCurve, kFrameSize, 1.0f);
    paramChanged(0, 0.0f);
}

MoVocoder::~MoVocoder() { ::operator delete(frameBlock, kFrameAlignment); }

void MoVocoder::setSampleRate(std::int32_t) {}

void MoVocoder::paramChanged(std::int32_t, float) {
    updateHighPass();
    shiftBins = 8 - truncScale(shift(), 16);  // 8 at 0, none at 0.5, -8 at 1
    mangleSize = truncScale(mangle(), 64);
    updateEqCurve();
    updateLevels();
}

// Either monitor sends its own signal at half level and mutes the vocoded one.
void MoVocoder::updateLevels() {
    followFactor = follow();
    levelVocoded = vocodedLevel();
    levelModulator = modulatorLevel();
    levelCarrier = carrierLevel();
    if (monitorCarrier() != 0.0f) {
        levelVocoded = 0.0f;
        levelCarrier = 0.5f;
    }
    if (monitorModulator() != 0.0f) {
        levelVocoded = 0.0f;
        levelModulator = 0.5f;
    }
}

// The cookbook high-pass with a bandwidth of one octave, cutoff 0..10000 Hz. The filter state
// stays as it is.
void MoVocoder::updateHighPass() {
    const float omega = hpf() * 6.2831855f * 10000.0f / static_cast<float>(sampleRate);
    const float sinOmega = static_cast<float>(std::sin(static_cast<double>(omega)));
    const float cosOmega = static_cast<float>(std::cos(static_cast<double>(omega)));
    if (sinOmega == 0.0f) {  // cutoff 0: pass the modulator unchanged
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
        return;
    }
    // sinh argument ln 2 / 2 * bandwidth * omega / sin omega, bandwidth 1 octave
    const double argument =
        std::log(2.0) / 2.0 * static_cast<double>(omega) / static_cast<double>(sinOmega);
    const float alpha = static_cast<float>(static_cast<double>(sinOmega) * std::sinh(argument));
    const float norm = 1.0f + alpha;
    b0 = (1.0f + cosOmega) / 2.0f / norm;
    b1 = -(1.0f + cosOmega) / norm;
    b2 = b0;
    a1 = -2.0f * cosOmega / norm;
    a2 = (1.0f - alpha) / norm;
}

// Six anchors at 100..3200 Hz, linear in the bin index between them, from 0 at bin 0 and
// towards 0 at bin 512; the value v becomes the gain 10^((v - 0.5) * 2), 0.1..10.
void MoVocoder::updateEqCurve() {
    static constexpr float kAnchorHz[6] = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 3200.0f};
    const float values[6] = {eq1(), eq2(), eq3(), eq4(), eq5(), eq6()};
    int anchor[6];
    for (int j = 0; j < 6; ++j) {
        const int bin =
            static_cast<int>(kAnchorHz[j] / static_cast<float>(sampleRate) * 512.0f) + 1;
        anchor[j] = std::min(bin, 256);
    }
    const auto setGain = [this](int k, float v) {
        eqCurve[k] = std::pow(10.0f, (v - 0.5f) * 2.0f);
        eqCurve[kFrameSize - k] = eqCurve[k];
    };
    // One index through every segment: a segment between equal anchors writes nothing.
    int k = 1;
    for (; k < anchor[0]; ++k)
        setGain(k, static_cast<float>(k) * values[0] / static_cast<float>(anchor[0]));
    for (int j = 0; j < 5; ++j) {
        for (; k < anchor[j + 1]; ++k) {
            setGain(k, (values[j + 1] - values[j]) * static_cast<float>(k - anchor[j]) /
                               static_cast<float>(anchor[j + 1] - anchor[j]) +
                           values[j]);
        }
    }
    for (; k <= kTopBin; ++k) {
        setGain(k, values[5] - static_cast<float>(k - anchor[5]) * values[5] /
                                   static_cast<float>(kFrameSize - anchor[5]));
    }
    eqCurve[0] = 0.0f;
    eqCurve[256] = 0.0f;
}

void MoVocoder::process(std::int32_t frames, bool) {
    const float vocodedShare = levelVocoded, modulatorShare = levelModulator,
                carrierShare = levelCarrier;
    const float* carrierIn = carrier.buffer().data;
    const float* modulatorIn = modulator.buffer().data;
    float* output = out.data;
    int position = framePos;
    int ring = readPos;
    int done = 0;  // frames of this call so far; frame f's samples sit at 2f in both inputs

    // Runs of frames that end at the middle or the end of the current frame, or with the call:
    // within a run the loop knows whether its samples also start the next frame and whether
    // the high-pass runs, and the frame buffers stay where they are.
    const auto run = [&](auto startsNext, auto highPass, int count) {
        float* const carrierCurrent = carrierFrame;
        float* const modulatorCurrent = modulatorFrame;
        float* const carrierFollowing = carrierNext;
        float* const modulatorFollowing = modulatorNext;
        // The high-pass's coefficients and memory, read (and the memory put back) only by the
        // runs that filter.
        const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        float inPrev = x1, inPrev2 = x2, outPrev = y1, outPrev2 = y2;
        for (int end = done + count; done < end; ++done, ++position) {
            const float c = carrierIn[2 * done];
            const float m = (modulatorIn[2 * done] + modulatorIn[2 * done + 1]) * 0.5f;

            const int slot = bitReverse9[position];
            carrierCurrent[slot] = c * carrierWindow[position];
            modulatorCurrent[slot] = m * analysisWindow[position];
            if constexpr (startsNext) {  // the second half of this frame is the first of the next
                const int early = position - kHopSize;
                const int nextSlot = bitReverse9[early];
                carrierFollowing[nextSlot] = c * carrierWindow[early];
                modulatorFollowing[nextSlot] = m * analysisWindow[early];
            }

            float highPassed = 0.0f;  // with the level at 0 the filter stands still
            if constexpr (highPass) {
                const float y = c0 * m + c1 * inPrev + c2 * inPrev2 - d1 * outPrev -
                                d2 * outPrev2 + 1e-30f;  // keeps the recursion out of denormals
                inPrev2 = inPrev;
                inPrev = m;
                outPrev2 = outPrev;
                outPrev = y;
                highPassed = y;
            }

            const float s =
                highPassed * modulatorShare + c * carrierShare + outRing[ring] * vocodedShare;
            output[2 * done] = s;
            output[2 * done + 1] = s;
            ring = (ring + 1) & (kRingSize - 1);
        }
        if constexpr (highPass) {
            x1 = inPrev;
            x2 = inPrev2;
            y1 = outPrev;
            y2 = outPrev2;
        }
    };
    const bool highPass = modulatorShare != 0.0f;
    while (done < frames) {
        const bool startsNext = position >= kHopSize;
        const int toBoundary = (startsNext ? kFrameSize : kHopSize) - position;
        const int count = frames - done < toBoundary ? frames - done : toBoundary;
        if (startsNext && highPass)
            run(std::true_type{}, std::true_type{}, count);
        else if (startsNext)
            run(std::true_type{}, std::false_type{}, count);
        else if (highPass)
            run(std::false_type{}, std::true_type{}, count);
        else
            run(std::false_type{}, std::false_type{}, count);
        if (position == kFrameSize) {
            processFrame();
            position = kHopSize;
        }
    }

    framePos = position;
    readPos = ring;
}

void MoVocoder::processFrame() {
    const float intensityValue = intensity();

    // The modulator's magnitudes, in place over its spectrum. Only bins 1..255 are read: the
    // envelope holds bins 0 and 256 at its floor.
    realFft512(modulatorFrame);
    float* magnitudes = modulatorFrame;
    computeMagnitudes(modulatorFrame, magnitudes);

    // Mangle: reverse whole groups from bin 1 on; the bins after the last whole group keep
    // their order.
    const int group = mangleSize;
    if (group != 0) {
        for (int j = 1; j + group < kTopBin; j += group)
            std::reverse(magnitudes + j, magnitudes + j + group);
    }

    followEnvelope(modEnvelope, magnitudes, followFactor);
    computeBandTargets(intensityValue);

    realFft512(carrierFrame);
    computeMagnitudes(carrierFrame, carrierMagnitude);
    followEnvelope(carEnvelope, carrierMagnitude, followFactor);

    // Whitening: 0 up to "Intensity" 0.5, full at 1. The divisor stays at least 1e-4.
    const float whitening = 2.0f * std::max(intensityValue, 0.5f) - 1.0f;
    for (int k = 1; k < 4; ++k) {
        if (carEnvelope[k] < kFloor) carEnvelope[k] = kFloor;
        const float gain = bandTargets[k] / (1.0f - (1.0f - carEnvelope[k]) * whitening);
        const float binGain = gain * eqCurve[k];
        carrierFrame[k] *= binGain;
        carrierFrame[kFrameSize - k] *= binGain;
    }
    const Quad one(1.0f), envelopeFloor(kFloor), amount(whitening);
    for (int k = 4; k <= kTopBin; k += 4) {
        const Quad envelope = max(envelopeFloor, Quad::load(carEnvelope + k));
        envelope.store(carEnvelope + k);
        const Quad gain = Quad::load(bandTargets + k) / (one - (one - envelope) * amount);
        const Quad binGain = gain * Quad::load(eqCurve + k);
        (Quad::load(carrierFrame + k) * binGain).store(carrierFrame + k);
        float* sines = carrierFrame + kFrameSize - 3 - k;
        storeReversed(loadReversed(sines) * binGain, sines);
    }
    carrierFrame[0] = 0.0f;
    carrierFrame[256] = 0.0f;

    inverseRealFft512(carrierFrame);

    // Overlap-add 512 samples after the frame's start. The second half goes in unwindowed and is
    // windowed by the next frame's first-half factor when that frame is added onto it.
    int r = writePos;
    for (int k = 0; k < kHopSize; ++k) {
        outRing[r] = outRing[r] * carrierWindow[kHopSize - 1 - k] +
                     carrierFrame[bitReverse9[k]] * carrierWindow[k] * kOverlapGain;
        r = (r + 1) & (kRingSize - 1);
    }
    for (int k = kHopSize; k < kFrameSize; ++k) {
        outRing[r] = carrierFrame[bitReverse9[k]] * kOverlapGain;
        r = (r + 1) & (kRingSize - 1);
    }
    writePos = (r - kHopSize) & (kRingSize - 1);

    std::swap(carrierFrame, carrierNext);
    std::swap(modulatorFrame, modulatorNext);
}

// Band averaging with the shift, in one pass: each band's average fills the band from its start
// to its closing bin, the closing bin then takes its own value, and the next band starts on it,
// so its average overwrites that bin again; bin 255 keeps its own value. Groups of 16 bins at
// "Intensity" 0 down to single bins from 0.5 on.
void MoVocoder::computeBandTargets(float intensityValue) {
    const int groupSize = 16 - truncScale(2.0f * std::min(intensityValue, 0.5f), 15);
    const int offset = shiftBins;
    if (groupSize == 1) {
        // Single bins, the setting from "Intensity" 0.5 on: every band closes on the bin after
        // the one it starts on, so bin k ends with bin k + 1's value (its average of one, exactly
        // the value) and bin 255 with its own.
        for (int k = 1; k < kTopBin; ++k)
            bandTargets[k] = modEnvelope[std::clamp(k + 1 + offset, 1, kTopBin)];
        bandTargets[kTopBin] = modEnvelope[std::clamp(kTopBin + offset, 1, kTopBin)];
        return;
    }
    float sum = 0.0f;
    int count = 0;
    int bandStart = 1;
    for (int k = 1; k <= kTopBin; ++k) {
        const float value = modEnvelope[std::clamp(k + offset, 1, kTopBin)];
        sum += value;
        ++count;
        if (count >= groupSize || k == kTopBin) {
            const float average = sum / static_cast<float>(count);
            for (int i = bandStart; i <= k; ++i) bandTargets[i] = average;
            sum = 0.0f;
            count = 0;
            bandStart = k;
        }
        bandTargets[k] = value;
    }
}
