// The editor's own controls tell the switches and buttons apart from the knobs and sliders, so the
// ports offer what the window offers: a switch's positions, a button's two states.
#include "formats/lv2/InstrumentDescription.h"

#include "engine/SynthCore.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CSwitchBase.h"
#include "formats/lv2/EngineInstance.h"
#include "formats/lv2/PortSymbol.h"

namespace {

// Hosts give larger text buffers than the interface's limits; so do we.
constexpr int kTextSize = 256;

std::string textOf(const EngineInstance& engine, VstInt32 opcode, VstInt32 index = 0) {
    char text[kTextSize] = {};
    engine.dispatch(opcode, index, 0, text);
    return text;
}

std::vector<float> choiceValues(const CControl* control) {
    if (dynamic_cast<const COnOffButton*>(control)) return {0.0f, 1.0f};
    const auto* switchControl = dynamic_cast<const CSwitchBase*>(control);
    std::vector<float> values;
    if (!switchControl) return values;
    const int positions = switchControl->getMaxPositions();
    // Position k of n has the value k / (n - 1), as the switch sends it.
    for (int k = 0; k < positions; ++k)
        values.push_back(positions > 1 ? static_cast<float>(k) / static_cast<float>(positions - 1)
                                       : 0.0f);
    return values;
}

ParameterPort describeParameter(const EngineInstance& engine, const SynthCore& synth, int index) {
    const ParamInfo& info = synth.paramInfo(index);
    ParameterPort port;
    port.name = textOf(engine, effGetParamName, index);
    port.symbol = portSymbol(port.name);
    port.defaultValue = kParamTable[index].defaultValue;
    port.steps = info.steps;
    const std::vector<float> values = choiceValues(info.control);
    if (!values.empty()) {
        port.kind = dynamic_cast<const COnOffButton*>(info.control) ? ControlKind::Toggle
                                                                    : ControlKind::Choice;
        const float current = engine.getParameter(index);
        for (float value : values) {
            engine.setParameter(index, value);
            port.choices.push_back({value, textOf(engine, effGetParamDisplay, index)});
        }
        engine.setParameter(index, current);
    } else if (info.steps != 0) {
        port.kind = ControlKind::Stepped;
    }
    return port;
}

}  // namespace

InstrumentDescription describeInstrument(const EngineInstance& engine) {
    InstrumentDescription description;
    description.name = textOf(engine, effGetEffectName);
    description.vendor = textOf(engine, effGetVendorString);

    const auto& synth =
        *static_cast<const SynthCore*>(static_cast<const AudioEffect*>(engine.effect()->object));
    engine.dispatch(effEditOpen);  // no parent: offscreen
    for (int i = 0; i < engine.effect()->numParams; ++i)
        description.ports.push_back(describeParameter(engine, synth, i));
    engine.dispatch(effEditClose);

    for (int p = 0; p < engine.effect()->numPrograms; ++p) {
        engine.dispatch(effSetProgram, 0, p);
        FactoryProgram program{textOf(engine, effGetProgramName), {}};
        for (int i = 0; i < engine.effect()->numParams; ++i)
            program.values.push_back(engine.getParameter(i));
        description.programs.push_back(std::move(program));
    }
    return description;
}
