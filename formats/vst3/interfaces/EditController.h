// The edit controller: the parameters as the host lists, shows and sets them, the editor it
// opens, and the host's handler that takes the user's edits; MIDI controllers mapped to
// parameters.
#pragma once

#include <cstddef>

#include "formats/vst3/interfaces/ParameterChanges.h"
#include "formats/vst3/interfaces/PluginFactory.h"
#include "formats/vst3/interfaces/Stream.h"

namespace vst3 {

// Declares the controller's side of a plug-in: how parameters are described, converted and edited.
// Values cross the interface normalized to 0..1, and normalizedParamToPlain and
// plainParamToNormalized translate to and from the parameter's own units. The host pushes values
// in with setParamNormalized, while the user's edits go out through the IComponentHandler received
// in setComponentHandler. IMidiMapping lets the host turn MIDI controllers into changes of
// ordinary parameters, found by ParamID.
class IPlugView;

using UnitID = int32;
using CtrlNumber = int16;

constexpr UnitID kRootUnitId = 0;
constexpr FIDString kEditorViewType = "editor";

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // For a stepped parameter the normalized range is divided by this number: with 3 there are
    // four values, at 0, 1/3, 2/3 and 1.
    int32 stepCount;  // 0 continuous, 1 a toggle, N: N + 1 values
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// The controller numbers beyond the 128 MIDI controllers.
enum ControllerNumbers : CtrlNumber {
    // Numbered straight on from MIDI controllers 0..127, so a table of kCountCtrlNumber entries,
    // 130, can be indexed by any of them.
    kAfterTouch = 128,
    kPitchBend = 129,
    kCountCtrlNumber = 130,
};

enum RestartFlags : int32 {
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
};

class IComponentHandler : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    // Opens a gesture on one parameter: performEdit calls with the same id follow, and endEdit
    // closes it, so that the host can record the whole movement as one edit.
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
    // Takes RestartFlags joined by OR: values and latency together are 4 + 8 = 12.
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;
};

class IEditController : public IPluginBase {
public:
    using Base = IPluginBase;
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                     ParamValue& valueNormalized) = 0;
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id,
                                                         ParamValue valueNormalized) = 0;
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
    // Brings the controller up to date with a value the host already has, so it must not be
    // reported back through performEdit.
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference that it must release; null means there is no view of that
    // name.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;
};

class IMidiMapping : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber,
                                                           ParamID& id) = 0;
};

// The id and three strings take 4 + 3 * 256 = 772 bytes; stepCount fills the next four, so the
// double falls on 776 without padding.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, flags) == 788);

}  // namespace vst3
