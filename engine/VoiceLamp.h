// Whether a voice reaches the modulator input, as the editor's lamp shows it: lit while the input
// carries signal, a warning while notes are held with no voice to shape them, dark otherwise.
// The audio thread measures every block and publishes the state; any thread reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "modules/Buffers.h"

class VoiceLamp {
public:
    enum State : std::int32_t {
        kIdle = 0,     // neither a voice nor held notes
        kVoice = 1,    // the input reached the threshold within the hold
        kNoVoice = 2,  // notes held for a second or more without a voice
    };
    // A peak of -60 dBFS lights the lamp.
    static constexpr float kThreshold = 0.001f;
    // Fractions of a second of audio, counted in frames at the rate the block runs at.
    static constexpr std::int32_t kHoldTenths = 3;
    static constexpr std::int32_t kWarningTenths = 10;

    // Audio thread, before the block is processed (a host may process in place): the block's two
    // input channels, the gates of the voices as the block starts, and the sample rate.
    void listen(const float* left, const float* right, std::int32_t frames,
                const VoiceValues& gates, std::int32_t sampleRate);
    // Any thread: the host stopped processing, so nothing arrives; the next block measures anew.
    void darken() { shown.store(kIdle, std::memory_order_relaxed); }
    // Any thread: the state an instance that plays measured, for a window whose own engine never
    // plays (the next block this one measures replaces it).
    void show(State state) { shown.store(state, std::memory_order_relaxed); }

    State state() const { return static_cast<State>(shown.load(std::memory_order_relaxed)); }
    // Where the state is kept, for a reader that reaches the engine only through its interface.
    const std::atomic<std::int32_t>* where() const { return &shown; }

private:
    // Frames since the last block that reached the threshold (none yet: as long ago as can be),
    // and frames of notes held since then.
    std::int32_t sinceVoice = std::numeric_limits<std::int32_t>::max();
    std::int32_t heldWithoutVoice = 0;
    // The hold and the second in frames, worked out again only when the rate changes.
    std::int32_t rate = 0, hold = 0, warning = 0;
    std::atomic<std::int32_t> shown{kIdle};
};
