// Base of every signal-processing module. The instrument destroys each module through its own
// type, so the base has no virtual destructor.
#pragma once

#include <cstdint>

class Module {
public:
    virtual std::int32_t getKind() { return 0; }
    virtual void setSampleRate(std::int32_t rate) { sampleRate = rate; }
    // After any parameter change: recompute every derived value from the inputs.
    virtual void paramChanged(std::int32_t, float) {}
    // Frames 0..frames-1 of every output; on a control tick, one control step first. Every module
    // has one, so the rack's call through the table guesses at no default.
    virtual void process(std::int32_t frames, bool controlTick) = 0;

protected:
    Module() = default;
    ~Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    std::int32_t sampleRate = 44100;
};
