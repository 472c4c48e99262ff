// The 16 factory programs as presets the host loads from inside the plug-in (load keys "0" to
// "15"): each program's chunk as the engine holds it before anything is edited, taken once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/SynthCore.h"

class EngineInstance;

class FactoryPresets {
public:
    // Leaves the engine on program 0, where a new instance starts. Allocates: at init only.
    void capture(const EngineInstance& engine);
    // Selects the program and puts its factory values back; false for a key that names none.
    bool load(const EngineInstance& engine, const char* key) const;

private:
    std::array<std::vector<std::uint8_t>, SynthCore::kNumPrograms> chunks;
};
