// The edit controller: an engine instance of its own, never run, that names and shows the
// parameters, holds the factory programs' names and the editor, and mirrors the component's
// values and state. The editor's edits reach the host as beginEdit, performEdit and endEdit.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "formats/common/EngineEntry.h"
#include "formats/common/HostCallback.h"
#include "formats/vst3/ComObject.h"
#include "formats/vst3/ParameterIds.h"
#include "formats/vst3/ParameterList.h"
#include "formats/vst3/SilentConnectionPoint.h"
#include "formats/vst3/interfaces/EditController.h"
#include "formats/vst3/interfaces/PlugView.h"
#include "formats/vst3/interfaces/Units.h"

namespace vst3 {

class Vst3Controller final
    : public ComObject<IEditController, IMidiMapping, IUnitInfo, SilentConnectionPoint>,
      private HostCallback {
public:
    static constexpr ProgramListID kFactoryProgramListId = 1;

    Vst3Controller() = default;

    // IPluginBase. Hosts may initialize twice; the engine is made once and lives as long as
    // this object, which an open view keeps alive.
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;

    // IEditController
    tresult PLUGIN_API setComponentState(IBStream* state) override;
    tresult PLUGIN_API setState(IBStream* state) override;
    tresult PLUGIN_API getState(IBStream* state) override;
    int32 PLUGIN_API getParameterCount() override;
    tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                             String128 string) override;
    tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                             ParamValue& valueNormalized) override;
    ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue PLUGIN_API getParamNormalized(ParamID id) override;
    tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) override;
    IPlugView* PLUGIN_API createView(FIDString name) override;

    // IMidiMapping: every controller and pitch bend, on any channel of the one event bus, to its
    // hidden parameter; the processor hands them to the engine as MIDI, whose own controller
    // map (the settings file beside the module) moves the parameters.
    tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                   CtrlNumber midiControllerNumber,
                                                   ParamID& id) override;

    // IUnitInfo: one unit holding the list of factory programs.
    int32 PLUGIN_API getUnitCount() override { return 1; }
    tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 PLUGIN_API getProgramListCount() override { return 1; }
    tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex,
                                      String128 name) override;
    tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                      String128 attributeValue) override;
    tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
    tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex,
                                           int16 midiPitch, String128 name) override;
    UnitID PLUGIN_API getSelectedUnit() override { return kRootUnitId; }
    tresult PLUGIN_API selectUnit(UnitID unitId) override;
    tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                    UnitID& unitId) override;
    tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                          IBStream* data) override;

    // For the view, on the user-interface thread: the editor opened into the host's window (its
    // own window's handle, null when none could be made), idled and closed. One view at a time.
    void* openEditor(void* parent);
    void idleEditor();
    void closeEditor();
    bool editorSize(ViewRect& size) const;
    // The open editor's display connection on Linux, -1 when there is none.
    int editorConnection() const;

private:
    ~Vst3Controller() override;

    // The editor's edits, told to the host's handler.
    VstIntPtr automated(VstInt32 index, float value) override;
    VstIntPtr editBegun(VstInt32 index) override;
    VstIntPtr editEnded(VstInt32 index) override;
    // The handler, while there is one and the engine's parameter `index` exists.
    IComponentHandler* handlerFor(VstInt32 index) const;
    std::string programName(int program) const;

    std::unique_ptr<EngineInstance> engine;
    std::unique_ptr<ParameterList> parameters;
    IComponentHandler* handler = nullptr;
    bool editorOpen = false;
    // The last value the host set on each MIDI controller parameter (pitch bend last).
    std::array<ParamValue, kMidiParamCount> midiValues{};
};

}  // namespace vst3
