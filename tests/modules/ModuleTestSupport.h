// Helpers of the module tests: settable parameter stand-ins, a synth whose allocator and timing
// the test sets by hand, and the corners of a set of inputs.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "modules/SignalInput.h"
#include "tests/engine/TestSynth.h"

// A parameter-shaped record whose value the test sets, bound to a ScalarInput like a parameter.
struct Knob : ConstSource {
    explicit Knob(float initial = 0.0f) : ConstSource(initial) {}
    void set(float v) { value.store(v, std::memory_order_relaxed); }
    float get() const { return value.load(std::memory_order_relaxed); }
};

// A TestSynth whose voice flags and song position a test sets directly.
class ModuleTestSynth : public TestSynth {
public:
    // Marks exactly these voices active, with the group flags to match.
    void setActiveVoices(std::initializer_list<int> voices) {
        VoiceAllocator& a = allocator();
        for (int i = 0; i < kVoices; ++i) a.active[i] = 0;
        for (int v : voices) a.active[v] = 1;
        a.groupActive[0] = a.active[0] | a.active[1] | a.active[2] | a.active[3];
        a.groupActive[1] = a.active[4] | a.active[5] | a.active[6] | a.active[7];
    }
    void setAllVoicesActive() { setActiveVoices({0, 1, 2, 3, 4, 5, 6, 7}); }
    void setSongPosition(float quarterNotes) { songPosition = quarterNotes; }
};

// One input of a sweep and the values it takes: its extremes, or every position of a switch.
struct Setting {
    Knob* knob;
    std::vector<float> values = {0.0f, 1.0f};
};

// Calls visit once for every combination of the settings' values.
inline void forEachCombination(const std::vector<Setting>& settings,
                               const std::function<void()>& visit) {
    std::vector<size_t> position(settings.size(), 0);
    for (;;) {
        for (size_t i = 0; i < settings.size(); ++i)
            settings[i].knob->set(settings[i].values[position[i]]);
        visit();
        size_t i = 0;
        while (i < settings.size() && ++position[i] == settings[i].values.size()) position[i++] = 0;
        if (i == settings.size()) return;
    }
}

inline bool allFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}
