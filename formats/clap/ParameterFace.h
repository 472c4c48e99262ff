// The 68 parameters as CLAP shows them. A parameter whose positions the engine names or steps
// (buttons, switches, the tunings, the bend range, "Mod", "Bands") is stepped over its positions
// 0..n-1, and the switches and buttons are lists of names; every other parameter keeps the engine's
// own 0..1. Values cross between the two scales here, and so do texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ParamChoices.h"
#include "engine/ParamDef.h"
#include "formats/clap/abi/Params.h"

class EngineInstance;

class ParameterFace {
public:
    // The names as the engine reports them; allocates, so at init only.
    void describe(const EngineInstance& engine);

    static constexpr std::uint32_t count() { return kParamCount; }
    static bool valid(clap_id id) { return id < static_cast<clap_id>(kParamCount); }

    bool info(std::uint32_t index, clap_param_info_t& out) const;
    // The engine's value on the parameter's CLAP scale, and back; none for a value that is no
    // number. Safe on the audio thread.
    double toClap(int index, float engineValue) const;
    std::optional<float> toEngine(int index, double clapValue) const;

    bool valueToText(clap_id id, double value, char* text, std::uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double& value) const;

private:
    struct Entry {
        char name[CLAP_NAME_SIZE] = {};
        std::uint32_t flags = 0;
        int lastPosition = 0;  // 0: continuous, 0..1
        std::vector<ParamChoice> choices;
        float defaultValue = 0;
    };

    std::array<Entry, kParamCount> entries;
};
