// The 68 parameters as CLAP shows them. A parameter whose positions the engine names or steps
// (buttons, switches, the tunings, the bend range, "Mod", "Bands") is stepped over its positions
// 0..n-1, and the switches and buttons are lists of names; every other parameter keeps the engine's
// own 0..1. Values cross between the two scales here; the names and texts are the shared face's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/ParamDef.h"
#include "formats/clap/abi/Params.h"
#include "formats/common/ParameterFace.h"

class ClapParameters {
public:
    // The names as the engine reports them, and its values as the defaults; allocates, so at
    // creation only, before anything has moved a value.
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
    ParameterFace face;
    std::array<std::uint32_t, kParamCount> flags{};
    std::array<int, kParamCount> lastPositions{};  // 0: continuous, 0..1
};
