// An effects module on a test owner, its inputs bound to one knob per parameter the instrument
// binds them to and fed from a test signal, processed by direct calls as the rack would make them.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effects/MoEffect.h"
#include "engine/ParamDef.h"
#include "modules/FloatControl.h"
#include "tests/modules/ModuleTestSupport.h"

class EffectRig {
public:
    struct Output {
        std::vector<float> left, right;
    };
    // Fills frame f (counted from the start of the run) of both input channels.
    using Source = std::function<void(int f, float& left, float& right)>;

    // tempo 0: no time information, so a whole note is 2 * sampleRate samples; otherwise the
    // engine's trunc(sampleRate * 240 / tempo).
    explicit EffectRig(double tempo = 0.0, float sampleRate = 44100.0f)
        : owner(static_cast<std::int32_t>(sampleRate)) {
        if (tempo > 0.0)
            owner.setSamplesPerWholeNote(static_cast<std::int32_t>(
                std::trunc(static_cast<double>(sampleRate) * 240.0 / tempo)));
        effect = std::make_unique<MoEffect>(&owner, storage.data());
        owner.setSampleRate(static_cast<std::int32_t>(sampleRate));  // through the rack
        effect->in.bind(&input);
        effect->chorusRate.bind(&knobs[param::ChrsRat]);
        effect->chorusLevel.bind(&knobs[param::ChrsLv]);
        effect->delayTime.bind(&knobs[param::DlyTime]);
        effect->delayFeedback.bind(&knobs[param::DlyFbk]);
        effect->delayLevel.bind(&knobs[param::DlyLv]);
        effect->reverbTime.bind(&knobs[param::RevTime]);
        effect->reverbLevel.bind(&knobs[param::RevLevel]);
        effect->reverbStereo.bind(&knobs[param::RevStereo]);
        // Every stage off: the dry signal passes.
        set(param::DlyTime, 0.0f);
        set(param::DlyFbk, 0.0f);
        set(param::DlyLv, 0.0f);
        set(param::ChrsRat, 0.5f);
        set(param::ChrsLv, 0.0f);
        set(param::RevTime, 0.2f);
        set(param::RevStereo, 0.5f);
        set(param::RevLevel, 0.0f);
    }

    // As a parameter change reaches the module: the value within 0..1, then paramChanged with
    // denormals flushed.
    void set(int index, float value) {
        knobs[index].set(value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value));
        ScopedFloatControl flushed;
        effect->paramChanged(index, value);
    }

    // Runs frames through the module in calls of at most callFrames, each carrying controlTick.
    Output run(int frames, const Source& source = {}, bool controlTick = true,
               int callFrames = kMaxFrames) {
        Output result;
        result.left.reserve(static_cast<size_t>(frames));
        result.right.reserve(static_cast<size_t>(frames));
        for (int start = 0; start < frames; start += callFrames) {
            const int n = frames - start < callFrames ? frames - start : callFrames;
            for (int f = 0; f < n; ++f) {
                input.left(f) = input.right(f) = 0.0f;
                if (source) source(start + f, input.left(f), input.right(f));
            }
            effect->process(n, controlTick);
            for (int f = 0; f < n; ++f) {
                result.left.push_back(effect->out.left(f));
                result.right.push_back(effect->out.right(f));
            }
        }
        return result;
    }

    // A unit impulse at frame 0, scaled per channel.
    static Source impulse(float left = 1.0f, float right = 1.0f) {
        return [left, right](int f, float& l, float& r) {
            if (f == 0) {
                l = left;
                r = right;
            }
        };
    }

    ScopedFloatControl floatControl;  // denormals flushed, as the engine runs its modules
    TestOwner owner;
    Knob knobs[kParamCount];
    StereoBuffer input;
    std::vector<float> storage = std::vector<float>(MoEffect::kStorageFloats);
    std::unique_ptr<MoEffect> effect;
};
