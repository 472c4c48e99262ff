// The editor's own controls tell the switches and buttons apart from the knobs and sliders, so the
// ports offer what the window offers: a switch's positions, a button's two states. The engine
// names the positions.
#include "formats/lv2/InstrumentDescription.h"

#include "engine/SynthCore.h"
#include "formats/common/EngineInstance.h"
#include "formats/common/ParameterFace.h"
#include "formats/lv2/PortSymbol.h"
#include "platform/gui/COnOffButton.h"
#include "platform/gui/CSwitchBase.h"

namespace {

// Hosts give larger text buffers than the interface's limits; so do we.
constexpr int kTextSize = 256;

std::string textOf(const EngineInstance& engine, VstInt32 opcode, VstInt32 index = 0) {
    char text[kTextSize] = {};
    engine.dispatch(opcode, index, 0, text);
    return text;
}

ParameterPort describeParameter(const ParameterFace& face, const SynthCore& synth, int index) {
    const CControl* control = synth.paramInfo(index).control;
    const ParameterFace::Parameter& parameter = face[index];
    ParameterPort port;
    port.name = parameter.name;
    port.symbol = portSymbol(port.name);
    port.steps = parameter.steps;
    if (dynamic_cast<const COnOffButton*>(control)) {
        port.kind = ControlKind::Toggle;
        port.editorPositions = 2;
    } else if (const auto* switchControl = dynamic_cast<const CSwitchBase*>(control)) {
        port.kind = ControlKind::Choice;
        port.editorPositions = switchControl->getMaxPositions();
    } else if (port.steps != 0) {
        port.kind = ControlKind::Stepped;
    }
    for (const ParamChoice& choice : parameter.choices)
        port.choices.push_back({choice.value, choice.label});
    // A host shows a choice only at one of its values: the default is the one the engine plays.
    port.defaultValue = face.playedChoice(index, parameter.defaultValue);
    return port;
}

}  // namespace

InstrumentDescription describeInstrument(const EngineInstance& engine) {
    InstrumentDescription description;
    description.name = textOf(engine, effGetEffectName);
    description.vendor = textOf(engine, effGetVendorString);

    const auto& synth =
        *static_cast<const SynthCore*>(static_cast<const AudioEffect*>(engine.effect()->object));
    ParameterFace face;
    face.describe(engine);
    engine.dispatch(effEditOpen);  // no parent: offscreen
    for (int i = 0; i < engine.effect()->numParams; ++i)
        description.ports.push_back(describeParameter(face, synth, i));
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
