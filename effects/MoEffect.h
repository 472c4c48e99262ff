// The last module of the chain: tempo-synced feedback delay, opposite-swept stereo chorus and
// two banks of twelve feedback combs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/CombReverb.h"
#include "effects/StereoChorus.h"
#include "effects/TempoDelay.h"
#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoEffect final : public Module {
public:
    // One delay line and one chorus line per channel.
    static constexpr std::size_t kChannelFloats =
        TempoDelay::kLineSamples + StereoChorus::kLineSamples;
    // All storage in one block, about 8.6 MB: both comb banks, then the left delay and chorus
    // lines, then the right ones.
    static constexpr std::size_t kStorageFloats = CombReverb::kStorageFloats + 2 * kChannelFloats;

    // Zeroed storage of kStorageFloats, which the caller keeps and this writes only as it plays;
    // registers with the owner's rack.
    MoEffect(ModuleOwner* owner, float* storage);
    ~MoEffect() = default;

    void paramChanged(std::int32_t index, float value) override;
    void process(std::int32_t frames, bool controlTick) override;

    StereoInput in;
    ScalarInput chorusRate;
    ScalarInput chorusLevel;
    ScalarInput delayTime;
    ScalarInput delayFeedback;
    ScalarInput delayLevel;
    ScalarInput reverbTime;
    ScalarInput reverbLevel;
    ScalarInput reverbStereo;

    StereoBuffer out;

private:
    // After any parameter change: the reverb's gains, level and spread from the inputs and the
    // current sample rate, and what each stage reads of the inputs.
    void update();
    // The delay's length, feedback and level, at this many samples a whole note.
    void configureDelay(std::int32_t wholeNote);
    // The delay line of a channel, followed by its chorus line.
    float* channelLines(int channel) const;

    const std::int32_t* wholeNotePlace;  // the owner's samples per whole note, found once
    float* storage;
    CombReverb reverb;
    TempoDelay delay;
    std::int32_t delayWholeNote = 0;  // what configureDelay last had: the host's tempo may move it
    StereoChorus chorus;
    alignas(16) float wet[2][kMaxFrames];  // the block the stages run over, per channel
};
