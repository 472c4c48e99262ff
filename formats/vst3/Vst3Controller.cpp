// Values, texts, programs and state through the controller's own engine; the host's handler
// hears the editor's edits.
#include "formats/vst3/Vst3Controller.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>

#include "formats/common/EditorWindow.h"
#include "formats/vst3/ProgramState.h"
#include "formats/vst3/Utf16Text.h"
#include "formats/vst3/Vst3View.h"
#include "platform/vst/VoiceLampState.h"

namespace vst3 {

namespace {

// Room for a program's name. The engine is handed only the buffer's address, not this size, so a
// name and its terminator have to fit.
constexpr int kTextSize = 256;

// "Voice"'s states by number, as the lamp shows them.
constexpr const char* kVoiceStateNames[kVoiceLampStates] = {"Off", "Voice", "No voice"};

// A MIDI parameter's place among the stored values: pitch bend after the 128 controllers.
std::size_t midiSlot(int controller) {
    // Controller 7 keeps slot 7, while pitch bend takes the slot numbered kMidiControllers. The
    // order matches the hidden parameters in the parameter list, which initialize relies on when
    // it fills the defaults.
    return static_cast<std::size_t>(controller == kPitchBend ? kMidiControllers : controller);
}

}  // namespace

// Gives back the reference setComponentHandler took, for a host that never called terminate; after
// terminate the handler is already null.
Vst3Controller::~Vst3Controller() {
    if (handler) handler->release();
}

tresult PLUGIN_API Vst3Controller::initialize(FUnknown*) {
    if (engine) return kResultOk;
    // The engine comes first because the parameter list is built over it. The other methods test
    // one of the two and then use either, so both must be set together.
    engine = createEngineInstance(this);
    if (!engine) return kInternalError;
    parameters = std::make_unique<ParameterList>(*engine);
    // The MIDI parameters start at index kParamCount + 1 of the list, after the engine's
    // parameters and one more entry. Taking their defaults here lets getParamNormalized answer
    // sensibly before the host has set any of them.
    for (int slot = 0; slot < kMidiParamCount; ++slot) {
        ParameterInfo info{};
        parameters->info(kParamCount + 1 + slot, info);
        midiValues[static_cast<std::size_t>(slot)] = info.defaultNormalizedValue;
    }
    return kResultOk;
}

// Drops only the host's handler, so later edits in the editor are answered with 0. The engine
// stays, because a view that is still open goes on idling and closing its editor through it.
tresult PLUGIN_API Vst3Controller::terminate() {
    return setComponentHandler(nullptr);
}

// Brings this engine in line with the component's, whose getState writes through
// ProgramState::save. The values in midiValues are not part of it and stay as they were.
tresult PLUGIN_API Vst3Controller::setComponentState(IBStream* state) {
    return ProgramState::restore(engine.get(), state);
}

// The controller keeps nothing the component's state lacks: it saves and takes the same bytes.
tresult PLUGIN_API Vst3Controller::setState(IBStream* state) {
    return ProgramState::restore(engine.get(), state);
}

tresult PLUGIN_API Vst3Controller::getState(IBStream* state) {
    return ProgramState::save(engine.get(), state);
}

int32 PLUGIN_API Vst3Controller::getParameterCount() {
    return parameters ? kParameterListSize : 0;
}

tresult PLUGIN_API Vst3Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    return parameters && parameters->info(paramIndex, info) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                         String128 string) {
    if (!engine) return kNotInitialized;
    if (!string) return kInvalidArgument;
    // NaN is tested first because std::clamp would let it through, and the value goes on to choose
    // a program or index the voice names. So NaN reads as 0, -0.5 as 0 and 1.7 as 1.
    const ParamValue value =
        std::isnan(valueNormalized) ? 0.0 : std::clamp(valueNormalized, 0.0, 1.0);
    std::string text;
    if (isEngineParam(id)) {
        text = parameters->engineParameters().text(static_cast<int>(id), static_cast<float>(value));
    } else if (id == kProgramParamId) {
        text = programName(*programAt(value));
    } else if (controllerOf(id)) {
        // The cast drops any fraction: a plain value of 64.0 is shown as "64".
        text = std::to_string(static_cast<long>(parameters->toPlain(id, value)));
    } else if (id == kVoiceParamId) {
        text = kVoiceStateNames[voiceStateAt(value)];
    } else {
        return kInvalidArgument;
    }
    // Longer texts are cut to 127 characters and the terminator, the size of a String128.
    copyUtf16(text, string);
    return kResultOk;
}

// Names are tried before numbers. Text that can't be read gives kResultFalse and an unknown id
// kInvalidArgument; in both cases valueNormalized is left untouched.
tresult PLUGIN_API Vst3Controller::getParamValueByString(ParamID id, TChar* string,
                                                         ParamValue& valueNormalized) {
    if (!engine) return kNotInitialized;
    if (!string) return kInvalidArgument;
    const std::string text = fromUtf16(string);
    const ParameterFace& face = parameters->engineParameters();
    if (isEngineParam(id)) {
        // When no choice has this name, control leaves the whole chain and the text is read as a
        // number further down. The program and voice branches return instead, as they accept names
        // only.
        if (const std::optional<float> choice =
                face.choiceNamed(static_cast<int>(id), text, ParameterFace::Reading::Exact)) {
            valueNormalized = *choice;
            return kResultOk;
        }
    } else if (id == kProgramParamId) {
        // The match is exact, and the lowest index wins if two programs share a name.
        for (int program = 0; program < kProgramCount; ++program)
            if (programName(program) == text) {
                valueNormalized = programValue(program);
                return kResultOk;
            }
        return kResultFalse;
    } else if (id == kVoiceParamId) {
        for (int state = 0; state < kVoiceLampStates; ++state)
            if (text == kVoiceStateNames[state]) {
                valueNormalized = voiceValue(state);
                return kResultOk;
            }
        return kResultFalse;
    } else if (!controllerOf(id)) {
        return kInvalidArgument;
    }
    // The engine shows its values as numbers in 0..1, a controller's as its data value.
    const std::optional<double> number = ParameterFace::numberIn(text, ParameterFace::Reading::Exact);
    if (!number) return kResultFalse;
    if (controllerOf(id)) {
        valueNormalized = parameters->toNormalized(id, *number);
        return kResultOk;
    }
    // Numbers outside the range are refused, not clamped: "1.5" gives kResultFalse.
    if (*number < 0.0 || *number > 1.0) return kResultFalse;
    // Back to a value the engine keeps and shows as that number.
    valueNormalized = ParameterFace::valueShowing(static_cast<int>(id), *number);
    return kResultOk;
}

ParamValue PLUGIN_API Vst3Controller::normalizedParamToPlain(ParamID id,
                                                             ParamValue valueNormalized) {
    // Before initialize there is no list to convert with, so the value passes through unchanged.
    return parameters ? parameters->toPlain(id, valueNormalized) : valueNormalized;
}

ParamValue PLUGIN_API Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return parameters ? parameters->toNormalized(id, plainValue) : plainValue;
}

// Engine parameters, the program and the voice lamp are read from the engine at each call, so
// changes made in the editor show up at once. MIDI values come from midiValues, because this
// engine is never sent them.
ParamValue PLUGIN_API Vst3Controller::getParamNormalized(ParamID id) {
    if (!engine) return 0.0;
    if (isEngineParam(id)) return engine->getParameter(static_cast<VstInt32>(id));
    if (id == kProgramParamId)
        return programValue(static_cast<int>(engine->dispatch(effGetProgram)));
    if (const std::optional<int> controller = controllerOf(id))
        return midiValues[midiSlot(*controller)];
    if (id == kVoiceParamId)
        return voiceValue(engine->voiceLampState());
    return 0.0;
}

// The host's own change: stored and shown, never sent back to it. "Voice" is the processor's
// lamp, passed on by the host: the window's lamp shows it.
tresult PLUGIN_API Vst3Controller::setParamNormalized(ParamID id, ParamValue value) {
    if (!engine) return kNotInitialized;
    // Refused here, whereas getParamStringByValue reads NaN as 0: a bad value must not overwrite a
    // stored one.
    if (std::isnan(value)) return kInvalidArgument;
    const ParamValue clamped = std::clamp(value, 0.0, 1.0);
    if (isEngineParam(id)) {
        engine->setParameter(static_cast<VstInt32>(id), static_cast<float>(clamped));
    } else if (id == kProgramParamId) {
        engine->dispatch(effSetProgram, 0, *programAt(clamped));
    } else if (const std::optional<int> controller = controllerOf(id)) {
        // Only remembered, for getParamNormalized to return; this controller's engine does not
        // hear it.
        midiValues[midiSlot(*controller)] = clamped;
    } else if (id == kVoiceParamId) {
        engine->dispatch(effVendorSpecific, kVoiceLampShowCode, voiceStateAt(clamped));
    } else {
        return kInvalidArgument;
    }
    return kResultOk;
}

tresult PLUGIN_API Vst3Controller::setComponentHandler(IComponentHandler* newHandler) {
    // The new reference is taken before the old one is released, so that setting the same handler
    // again can't destroy it in between. Null just clears the handler.
    if (newHandler) newHandler->addRef();
    if (handler) handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* PLUGIN_API Vst3Controller::createView(FIDString name) {
    // A null name is taken as a request for the editor. The view adds its own reference to this
    // controller, and the editor itself opens only when the host attaches the view.
    if (!engine || (name && std::string_view(name) != kEditorViewType)) return nullptr;
    return new (std::nothrow) Vst3View(*this);
}

tresult PLUGIN_API Vst3Controller::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               CtrlNumber midiControllerNumber,
                                                               ParamID& id) {
    // The channel is checked but does not affect the result: controller 7 on channel 0 and on
    // channel 15 lead to the same parameter.
    if (busIndex != 0 || channel < 0 || channel > 15) return kResultFalse;
    const std::optional<ParamID> mapped = midiParamOf(midiControllerNumber);
    if (!mapped) return kResultFalse;
    id = *mapped;
    return kResultTrue;
}

tresult PLUGIN_API Vst3Controller::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    info = UnitInfo{};
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyUtf16("Root", info.name);
    // Ties the unit to the list that getProgramListInfo describes; getProgramName accepts this id
    // alone.
    info.programListId = kFactoryProgramListId;
    return kResultOk;
}

tresult PLUGIN_API Vst3Controller::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0) return kInvalidArgument;
    info = ProgramListInfo{};
    info.id = kFactoryProgramListId;
    copyUtf16("Factory Programs", info.name);
    info.programCount = kProgramCount;
    return kResultOk;
}

tresult PLUGIN_API Vst3Controller::getProgramName(ProgramListID listId, int32 programIndex,
                                                  String128 name) {
    // programName uses the engine without a test, so the engine must be checked here first.
    if (!engine || !name || listId != kFactoryProgramListId || programIndex < 0 ||
        programIndex >= kProgramCount)
        return kInvalidArgument;
    copyUtf16(programName(programIndex), name);
    return kResultOk;
}

// The programs carry no attributes and no names for keys.
tresult PLUGIN_API Vst3Controller::getProgramInfo(ProgramListID, int32, CString, String128) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3Controller::hasProgramPitchNames(ProgramListID, int32) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3Controller::getProgramPitchName(ProgramListID, int32, int16, String128) {
    return kResultFalse;
}

tresult PLUGIN_API Vst3Controller::selectUnit(UnitID unitId) {
    return unitId == kRootUnitId ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Vst3Controller::getUnitByBus(MediaType, BusDirection, int32, int32,
                                                UnitID& unitId) {
    unitId = kRootUnitId;
    return kResultOk;
}

// The programs are the factory's, not to be replaced one by one.
tresult PLUGIN_API Vst3Controller::setUnitProgramData(int32, int32, IBStream*) {
    return kNotImplemented;
}

void* Vst3Controller::openEditor(void* parent) {
    // Refusing a second opening also protects the first view: the refused one gets no window, so
    // its removal returns early and leaves the open editor alone.
    if (!engine || editorOpen || !parent) return nullptr;
    editorOpen = engine->dispatch(effEditOpen, 0, 0, parent) != 0;
    void* window = editorOpen ? editorWindowOf(*engine) : nullptr;
    // If the engine opened its editor but gave no window, it is closed again, so editorOpen stays
    // true only when the caller got a window. When nothing was opened, this call does nothing.
    if (!window) closeEditor();
    return window;
}

void Vst3Controller::idleEditor() {
    // editorOpen is set only by the engine's own answer, so it also implies that the engine
    // exists.
    if (editorOpen) engine->dispatch(effEditIdle);
}

// With -1 the view does not start watching a connection, or stops watching the one it had.
int Vst3Controller::editorConnection() const {
    return editorOpen ? editorConnectionOf(*engine) : -1;
}

// May be called repeatedly: the engine is told to close once for each opening.
void Vst3Controller::closeEditor() {
    if (editorOpen) engine->dispatch(effEditClose);
    editorOpen = false;
}

// Needs the engine but not an open editor, so a host can ask for the size before attaching the
// view. The engine lends a pointer to its rectangle, which is copied field by field because ERect
// starts with top, not left.
bool Vst3Controller::editorSize(ViewRect& size) const {
    ERect* rect = nullptr;
    if (!engine || !engine->dispatch(effEditGetRect, 0, 0, &rect) || !rect) return false;
    size = {rect->left, rect->top, rect->right, rect->bottom};
    return true;
}

// Asks by index, so the current program does not change. The engine must exist; the zeroed buffer
// yields an empty string if it writes nothing.
std::string Vst3Controller::programName(int program) const {
    char text[kTextSize] = {};
    engine->dispatch(effGetProgramNameIndexed, program, 0, text);
    return text;
}

IComponentHandler* Vst3Controller::handlerFor(VstInt32 index) const {
    // The handler is returned without an added reference, so callers must not release it. Null
    // makes the three edit callbacks below answer 0.
    return engine && index >= 0 && index < kParamCount ? handler : nullptr;
}

// Answers the engine 1 only if the host accepted the start of the edit. The engine's parameter
// index serves directly as the host's parameter id.
VstIntPtr Vst3Controller::editBegun(VstInt32 index) {
    IComponentHandler* host = handlerFor(index);
    return host && host->beginEdit(static_cast<ParamID>(index)) == kResultOk;
}

VstIntPtr Vst3Controller::automated(VstInt32 index, float) {
    IComponentHandler* host = handlerFor(index);
    // The value the editor's engine now holds, stepped as the component's engine steps it.
    return host && host->performEdit(static_cast<ParamID>(index), engine->getParameter(index)) ==
                       kResultOk;
}

VstIntPtr Vst3Controller::editEnded(VstInt32 index) {
    IComponentHandler* host = handlerFor(index);
    return host && host->endEdit(static_cast<ParamID>(index)) == kResultOk;
}

}  // namespace vst3
