// What a module reads from the engine that owns it: the rack it registers with, which voices
// sound, the timing fields, the noise generator and the sample rate. The engine implements it;
// modules, the vocoder and the effects know their owner only through it.
#pragma once

#include <cstdint>

class ModuleRack;
class Random15;

class ModuleOwner {
public:
    virtual ModuleRack& rack() = 0;

    // Per voice 1 while it sounds, 0 once its envelope has decayed to exactly zero. Both arrays
    // stay in one place for the owner's life, so a module may keep where they are.
    virtual const std::int32_t* activeVoices() const = 0;
    // Two flags, one per vector half: 1 while any of voices 0-3 (4-7) sounds.
    virtual const std::int32_t* activeGroups() const = 0;

    // The tempo as quarter notes per control step (500 steps a second).
    virtual float getBeatsPerTick() const = 0;
    // Samples per whole note at the current tempo and rate.
    virtual std::int32_t getSamplesPerWholeNote() const = 0;
    // Where that figure is kept: in one place for the owner's life, so that a module may keep
    // where it is and read it every sub-block without a call.
    virtual const std::int32_t* samplesPerWholeNotePlace() const = 0;
    // The host's song position in quarter notes.
    virtual float getSongPosition() const = 0;
    virtual std::int32_t getSampleRateInt() const = 0;

    // The one generator every noise source draws from, in processing order.
    virtual Random15& randomGenerator() = 0;

protected:
    ModuleOwner() = default;
    ~ModuleOwner() = default;
};
