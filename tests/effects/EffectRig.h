// An effects module on a test engine, its inputs bound to the engine's parameters and fed from
// a test signal, processed by direct calls as the rack would make them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "effects/MoEffect.h"
#include "modules/FloatControl.h"
#include "tests/effects/TempoHost.h"
#include "tests/engine/TestSynth.h"

class EffectRig {
public:
    struct Output {
        std::vector<float> left, right;
    };
    // Fills frame f (counted from the start of the run) of both input channels.
    using Source = std::function<void(int f, float& left, float& right)>;

    // tempo 0: the host gives no time information, so a whole note is 2 * sampleRate samples.
    explicit EffectRig(double tempo = 0.0, float sampleRate = 44100.0f) {
        TempoHost::tempo = tempo;
        if (sampleRate != 44100.0f) synth.setSampleRate(sampleRate);
        synth.render(1);  // the engine asks the host for its tempo before each sub-block
        effect = std::make_unique<MoEffect>(&synth);
        synth.setSampleRate(sampleRate);  // reaches the new module through the rack
        effect->in.bind(&input);
        effect->chorusRate.bind(&synth.paramInfo(param::ChrsRat));
        effect->chorusLevel.bind(&synth.paramInfo(param::ChrsLv));
        effect->delayTime.bind(&synth.paramInfo(param::DlyTime));
        effect->delayFeedback.bind(&synth.paramInfo(param::DlyFbk));
        effect->delayLevel.bind(&synth.paramInfo(param::DlyLv));
        effect->reverbTime.bind(&synth.paramInfo(param::RevTime));
        effect->reverbLevel.bind(&synth.paramInfo(param::RevLevel));
        effect->reverbStereo.bind(&synth.paramInfo(param::RevStereo));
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

    void set(int index, float value) { synth.setParameter(index, value); }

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
    TestSynth synth{TempoHost::callback};
    StereoBuffer input;
    std::unique_ptr<MoEffect> effect;
};
