// Helpers of the module tests: settable parameter stand-ins, the pitch of a key, and the corners
// of a set of inputs. The modules' owner is a TestOwner, whose voices and timing the test sets.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "modules/SignalInput.h"
#include "tests/support/TestOwner.h"

// A parameter-shaped record whose value the test sets, bound to a ScalarInput like a parameter.
struct Knob : ConstSource {
    explicit Knob(float initial = 0.0f) : ConstSource(initial) {}
    void set(float v) { value.store(v, std::memory_order_relaxed); }
    float get() const { return value.load(std::memory_order_relaxed); }
};

// The pitch value of MIDI key k, as the voice allocator sets it: k / 120 + 0.003135971, 1 at most.
inline float keyPitch(int key) {
    const float p = static_cast<float>(key) / 120.0f + 0.003135971f;
    return p > 1.0f ? 1.0f : p;
}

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
