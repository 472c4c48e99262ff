// The LFO: rate and form at parameter changes, one step of phase and shape per control step.
#include "modules/MoLfo.h"

#include <algorithm>

#include "modules/FoldShape.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"
#include "modules/Random15.h"

namespace {

// Tempo-sync divisions: LFO cycles per beat, index truncScale(rate, 10) limited to 9.
constexpr float kCyclesPerBeat[10] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f};

// Free rate: noteFrequency(rate) / 50 Hz at 500 control steps a second, i.e. / 25000 per step.
constexpr float kFreeRateDivisor = 25000.0f;

// Shape constants (modules/FoldShape.h): with b the folded phase minus 0.5, the output is
// clip1((b - K4 b^3) K3).
constexpr float kLow = kTriangleMirrorLow, kHigh = kTriangleMirrorHigh;
constexpr float kRampLow = kRampMirrorLow, kRampHigh = kRampMirrorHigh;
constexpr ShapeConstants kShapes[6] = {
    {0.0f, 0.0f, 0.0f, 0.0f},                 // Rnd: unused, the constants stay as they were
    {kLow, kHigh, kShapeTwoPi, 0.16666667f},  // Sin: b - b^3/6 times 2 pi, clipped at the peaks
    {kLow, kHigh, 4.0f, 0.0f},                // Tri
    {kLow, kHigh, 1000.0f, 0.0f},             // Sqr: 0.001-wide ramps around phases 0 and 1/2
    {kRampLow, kRampHigh, 2.0f, 0.0f},        // Ramp: rising from -1 to +1
    {kRampLow, kRampHigh, -2.0f, 0.0f},       // Saw: falling from +1 to -1
};

// 16 uniform bits from the 15-bit generator: the 15 bits of one draw on top, and below them the
// highest bit of a second draw (the high bits of a linear congruential generator are its best).
std::int32_t draw16(Random15& random) {
    const std::int32_t high = random.next();
    const std::int32_t low = random.next() >> 14;
    return (high << 1) | low;
}

}  // namespace

MoLfo::MoLfo(ModuleOwner* synth) {
    for (ScalarInput* input : {&rate, &form, &sync}) input->bind(nullptr);
    owner = synth;
    owner->rack().addModule(this);
}

void MoLfo::paramChanged(std::int32_t, float) {
    if (truncScale(sync(), 1) != 0) {
        synced = 1;
        std::int32_t division = truncScale(rate(), 10);
        if (division > 9) division = 9;
        if (division < 0) division = 0;
        increment = kCyclesPerBeat[division] * owner->getBeatsPerTick();
    } else {
        synced = 0;
        increment = noteFrequency(rate()) / kFreeRateDivisor;
    }
    formIndex = truncScale(form(), 5);
    if (formIndex > Saw) formIndex = Saw;  // only an input above 1.0 could ask for more
    if (formIndex < Rnd) formIndex = Rnd;
    if (formIndex != Rnd) {
        const ShapeConstants& shape = kShapes[formIndex];
        k1 = shape.k1;
        k2 = shape.k2;
        k3 = shape.k3;
        k4 = shape.k4;
    }
}

void MoLfo::controlStep() {
    float p = cyclePhase + increment;
    if (synced) {
        const float songPosition = owner->getSongPosition();
        if (lastSongPosition > songPosition) p = 0.0f;  // transport relocated or looped
        lastSongPosition = songPosition;
    }

    float value;
    if (formIndex == Rnd) {
        if (p >= 0.5f) {  // a new value every half cycle
            p -= 0.5f;
            heldValue = static_cast<float>(draw16(owner->randomGenerator())) / 32768.0f - 1.0f;
        }
        value = heldValue;
    } else {
        if (p >= 1.0f) p -= 1.0f;
        const float b = std::min(k2 - p, std::max(k1 - p, p)) - 0.5f;
        value = clip1((b - b * b * b * k4) * k3);
    }
    cyclePhase = p;
    for (int i = 0; i < kVoices; ++i) out[i] = value;
}
