// The editor as its controls see it: edits are bracketed through it, and it chooses how knobs
// follow the mouse.
#pragma once

#include <cstdint>

// Knob modes: the angle around the knob, the same relative to where the drag began, or straight
// mouse movement.
enum KnobMode : std::int32_t { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    virtual std::int32_t getKnobMode() const = 0;
};
