// The engine's 68 parameters as every format offers them: names and units from the engine, steps
// and defaults from its table, named positions from its choice names, and texts both ways through
// the engine's own display (engine/ParamDisplay.h). Each format lays its own scale over it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/ParamChoices.h"
#include "engine/ParamDef.h"

class EngineInstance;

class ParameterFace {
public:
    struct Parameter {
        std::string name;
        std::string units;
        int steps = 0;  // the table's grid, 0: continuous
        bool isSwitch = false;  // an on/off button or a switch in the editor's table
        float defaultValue = 0;  // what a new instance plays, the engine's own scale
        std::vector<ParamChoice> choices;  // in rising order, empty for none
    };

    // How a text is read: a choice's name as shown and a number with nothing after it, or also a
    // name in any case, a choice by the number its name reads as ("+01" is 1) and a number with
    // spaces after it.
    enum class Reading { Exact, Loose };

    static constexpr bool valid(int index) { return index >= 0 && index < kParamCount; }

    // Asks the engine; allocates, so at set-up only.
    void describe(const EngineInstance& engine);
    const Parameter& operator[](int index) const {
        return parameters[static_cast<std::size_t>(index)];
    }

    // The position of `value` on a grid of `last` + 1 positions, trunc(value * last) in single
    // precision as the modules read a switch; 0 for no number.
    static double positionAt(float value, int last);
    // The value of the choice the engine plays at `value`; `value` itself without choices.
    float playedChoice(int index, float value) const;

    // What the engine shows at `value`, as it would keep it: the name of its choice, or its
    // display.
    std::string text(int index, float value) const;
    // The value of the choice `text` names; none when it names none.
    std::optional<float> choiceNamed(int index, const std::string& text, Reading reading) const;
    // The whole text as one finite number; none for anything else.
    static std::optional<double> numberIn(const std::string& text, Reading reading);
    // A kept value that the engine shows as `number` (0..1, as it displays its values).
    static float valueShowing(int index, double number);

private:
    std::array<Parameter, kParamCount> parameters;
};
