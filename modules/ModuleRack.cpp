// Running the modules of one sub-block and the output stage.
#include "modules/ModuleRack.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "modules/FloatControl.h"
#include "modules/Module.h"
#include "modules/NumericHelpers.h"

namespace {

// 120 dB past full scale: far beyond any signal, far below what the 512-point transform's sums
// of squares can hold.
constexpr float kInputCeiling = 1e6f;

// Zeros pass as they are, sign and all.
float admitInput(float x) {
    const float magnitude = std::fabs(x);
    const bool usable = magnitude <= kInputCeiling &&
                        (magnitude >= std::numeric_limits<float>::min() || magnitude == 0.0f);
    return usable ? x : 0.0f;
}

}  // namespace

ModuleRack::ModuleRack(ModuleOwner* engine) : owner(engine) {}

void ModuleRack::addModule(Module* module) {
    assert(count < kMaxModules);
    modules[count] = module;
    kinds[count] = module->getKind();
    ++count;
}

void ModuleRack::setSampleRate(std::int32_t rate) {
    for (int i = 0; i < count; ++i) modules[i]->setSampleRate(rate);
}

void ModuleRack::broadcastParamChanged(std::int32_t index, float value) {
    for (int i = 0; i < count; ++i) modules[i]->paramChanged(index, value);
}

void ModuleRack::run(int n, const float*& in0, const float*& in1, float*& out0, float*& out1,
                     bool controlTick) {
    enableFlushToZero();

    // A non-finite sample from the host, or one so large that the transform overflows, would
    // stay in the vocoder's envelopes and filter for good, and a denormal one in this buffer: they
    // enter as silence instead.
    for (int f = 0; f < n; ++f) {
        hostInput.left(f) = admitInput(in0[f]);
        hostInput.right(f) = admitInput(in1[f]);
    }
    in0 += n;
    in1 += n;

    for (int i = 0; i < count; ++i) modules[i]->process(n, controlTick);

    const float gain = volume() * 2.0f;
    const float panning = pan();
    const float gainLeft = (1.0f - panning) * gain;
    const float gainRight = panning * gain;
    const StereoBuffer& source = output.buffer();
    for (int f = 0; f < n; ++f) {
        out0[f] = softClip(source.left(f) * gainLeft);
        out1[f] = softClip(source.right(f) * gainRight);
    }
    out0 += n;
    out1 += n;
}
