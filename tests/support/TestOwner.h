// A module owner for tests of the signal processing alone: a rack, voice flags, timing fields and
// the noise generator, all set by the test, and no engine or plug-in behind them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "modules/Buffers.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/NumericHelpers.h"
#include "modules/Random15.h"

class TestOwner : public ModuleOwner {
public:
    // As a new engine has them: no voice sounds, 120 quarter notes a minute without time
    // information (0.004 per control step, a whole note of two seconds), the generator seeded 5
    // and the power tables built.
    explicit TestOwner(std::int32_t rate = 44100)
        : sampleRate(rate), samplesPerWholeNote(2 * rate) {
        random.seed(5);
        buildPowerTables();
    }
    TestOwner(const TestOwner&) = delete;
    TestOwner& operator=(const TestOwner&) = delete;

    ModuleRack& rack() override { return moduleRack; }
    const std::int32_t* activeVoices() const override { return active; }
    const std::int32_t* activeGroups() const override { return groups; }
    float getBeatsPerTick() const override { return beatsPerTick; }
    std::int32_t getSamplesPerWholeNote() const override { return samplesPerWholeNote; }
    const std::int32_t* samplesPerWholeNotePlace() const override { return &samplesPerWholeNote; }
    float getSongPosition() const override { return songPosition; }
    std::int32_t getSampleRateInt() const override { return sampleRate; }
    Random15& randomGenerator() override { return random; }

    // Marks exactly these voices active, with the group flags to match.
    void setActiveVoices(std::initializer_list<int> voices) {
        for (int i = 0; i < kVoices; ++i) active[i] = 0;
        for (int v : voices) active[v] = 1;
        groups[0] = active[0] | active[1] | active[2] | active[3];
        groups[1] = active[4] | active[5] | active[6] | active[7];
    }
    void setAllVoicesActive() { setActiveVoices({0, 1, 2, 3, 4, 5, 6, 7}); }
    void setSongPosition(float quarterNotes) { songPosition = quarterNotes; }
    void setBeatsPerTick(float beats) { beatsPerTick = beats; }
    void setSamplesPerWholeNote(std::int32_t samples) { samplesPerWholeNote = samples; }
    // The rate the rack passes on to its modules; the vocoder takes it only when it is made.
    void setSampleRate(std::int32_t rate) {
        sampleRate = rate;
        moduleRack.setSampleRate(rate);
    }
    // Every module recomputes from its inputs, as after a parameter change.
    void changed() { moduleRack.broadcastParamChanged(0, 0.0f); }

private:
    ModuleRack moduleRack{this};
    std::int32_t active[kVoices] = {};
    std::int32_t groups[2] = {};
    float beatsPerTick = 0.004f;
    std::int32_t sampleRate;
    std::int32_t samplesPerWholeNote;
    float songPosition = 0.0f;
    Random15 random;
};
