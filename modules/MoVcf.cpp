// The ladder filter: per-voice coefficients at control rate, four stages and the clipped
// feedback per sample on the voice kernels.
#include "modules/MoVcf.h"

#include <cstring>

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"
#include "modules/VoiceKernels.h"

namespace {
constexpr double kResonanceScale = 1.386249;  // e^((1 - p) 1.386249): 4 at p = 0, 1 at p = 1
}  // namespace

MoVcf::MoVcf(ModuleOwner* synth) {
    in.bind(nullptr);
    for (VoiceInput* input : {&pitch, &lfo1, &lfo2}) input->bind(nullptr);
    for (ScalarInput* input :
         {&lfo1Level, &lfo1On, &lfo2Level, &lfo2On, &cutoff, &resonance, &mode})
        input->bind(nullptr);
    cutoff.bind(&constSourceOne);
    owner = synth;
    owner->rack().addModule(this);
}

void MoVcf::clearState() { std::memset(&state, 0, sizeof(state)); }

void MoVcf::paramChanged(std::int32_t, float) {
    // Depth 10^(2 d) / 100: 0.01 .. 1.0 pitch units (1.2 .. 120 semitones), 0 when off.
    float depth1 = lfo1Level() * lfo1On();
    if (depth1 != 0.0f) depth1 = fastPow10(2.0f * depth1) * 0.01f;
    lfo1Depth = depth1;
    float depth2 = lfo2Level() * lfo2On();
    if (depth2 != 0.0f) depth2 = fastPow10(2.0f * depth2) * 0.01f;
    lfo2Depth = depth2;

    const std::int32_t m = 2 - truncScale(mode(), 2);
    if (m != currentMode) {
        clearState();  // silent until the next control step gives new coefficients
        currentMode = m;
    }
}

void MoVcf::updateCoefficients() {
    if (currentMode == Unset) return;  // no paramChanged yet: coefficients stay 0 (silence)
    const float offset = cutoff() - 0.5f;
    const float resonanceAmount = resonance();
    const float rate = static_cast<float>(sampleRate);
    const std::int32_t* active = owner->activeVoices();
    // Every voice on its own: the order, 7 down to 0 as the allocator scans, changes nothing.
    for (int i = kVoices - 1; i >= 0; --i) {
        if (!active[i]) continue;  // an idle voice keeps its coefficients
        const float c = pitch[i] + offset + lfo1[i] * lfo1Depth + lfo2[i] * lfo2Depth;
        const float w = noteFrequency(clamp(c, 0.0f, 1.0f)) / rate;  // cycles per sample
        // The empirical tuning k = 3.6 v - 1.6 v^2 - 1 and the resonance compensation, in double.
        double k, p, p2, q;
        float g;
        if (currentMode == HighPass) {
            const double v = static_cast<double>(w) * 0.5;
            k = 3.6 * v - 1.6 * v * v - 1.0;
            p = 0.9;
            p2 = -0.9;
            q = (1.0 - (k + 1.0) * 0.5) * kResonanceScale;
            g = q >= 0.0 ? -0.4f * fastExp(static_cast<float>(q)) : 0.0f;
        } else {
            const double v = static_cast<double>(w) * 2.0;
            k = 3.6 * v - 1.6 * v * v - 1.0;
            p = p2 = (k + 1.0) * 0.5;
            q = (1.0 - p) * kResonanceScale;
            g = q >= 0.0 ? fastExp(static_cast<float>(q)) : 0.0f;
        }
        state.k[i] = static_cast<float>(k);
        state.p[i] = static_cast<float>(p);
        state.p2[i] = static_cast<float>(p2);
        state.r[i] = resonanceAmount * g;
    }
}

