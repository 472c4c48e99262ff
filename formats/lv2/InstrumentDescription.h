// What the bundle's descriptions say of the instrument, read from a live engine instance: its
// identity, one port per parameter with the kind of control that sets it and the names of its
// positions, and the factory programs.
#pragma once

#include <string>
#include <vector>

class EngineInstance;

struct ScalePoint {
    float value;
    std::string label;
};

enum class ControlKind {
    Continuous,
    Toggle,  // an on/off button: 0 or 1
    Choice,  // a switch: one of its positions
    Stepped  // a value on the grid k / steps
};

struct ParameterPort {
    std::string name;
    std::string symbol;
    // The value a new engine holds or, for a port with choices, the value of the choice it plays.
    float defaultValue = 0;
    ControlKind kind = ControlKind::Continuous;
    int steps = 0;
    // The named positions the engine gives the parameter (engine/ParamChoices.h), in rising order.
    std::vector<ScalePoint> choices;
    // The positions of its switch or button in the editor, 0 for any other control.
    int editorPositions = 0;
};

struct FactoryProgram {
    std::string name;
    std::vector<float> values;  // in parameter order
};

struct InstrumentDescription {
    std::string name;
    std::string vendor;
    std::vector<ParameterPort> ports;
    std::vector<FactoryProgram> programs;
};

// Takes the defaults from a new instance; opens its editor offscreen for the controls it makes of
// each parameter, and leaves the instance on its last program.
InstrumentDescription describeInstrument(const EngineInstance& engine);
