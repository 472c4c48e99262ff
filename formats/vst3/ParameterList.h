// The controller's list of parameters as hosts read it: the engine's 68 under their names, with
// step counts and named positions for the switches and stepped ones; the program change over the
// 16 factory programs; the hidden MIDI controller parameters; the read-only voice lamp. Also the mapping of each between
// normalized and plain values (a position's number for anything stepped).
#pragma once

#include <vector>

#include "engine/ParamChoices.h"
#include "formats/common/EngineInstance.h"
#include "formats/common/ParameterFace.h"
#include "formats/vst3/interfaces/EditController.h"

namespace vst3 {

class ParameterList {
public:
    // Names and labels from the engine, steps from its table, positions from its choice names.
    explicit ParameterList(const EngineInstance& engine);

    // The engine's parameters, their names, choices and texts.
    const ParameterFace& engineParameters() const { return face; }
    bool info(int32 index, ParameterInfo& info) const;
    // The named positions of an engine parameter, in rising order; empty for any other id.
    const std::vector<ParamChoice>& choicesOf(ParamID id) const;
    // 0 for a continuous parameter and for an id we do not have.
    int32 stepCount(ParamID id) const;
    ParamValue toPlain(ParamID id, ParamValue normalized) const;
    ParamValue toNormalized(ParamID id, ParamValue plain) const;

private:
    ParameterFace face;
    std::vector<ParameterInfo> infos;  // in list order
};

}  // namespace vst3
