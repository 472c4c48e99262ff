// A stepped value's position is read as the engine reads it, trunc(value * steps) in single
// precision; a MIDI value's as the processor makes its data byte, rounded.
#include "formats/vst3/ParameterList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "formats/vst3/ParameterIds.h"
#include "formats/vst3/Utf16Text.h"

namespace vst3 {

namespace {

constexpr int32 kControllerSteps = 127;
constexpr int32 kBendSteps = 16383;
constexpr ParamValue kBendCentre = 8192.0 / kBendSteps;

ParameterInfo record(ParamID id, const std::string& title, const std::string& units,
                     int32 stepCount, ParamValue defaultValue, int32 flags) {
    ParameterInfo info{};
    info.id = id;
    copyUtf16(title, info.title);
    copyUtf16(title, info.shortTitle);
    copyUtf16(units, info.units);
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultValue;
    info.unitId = kRootUnitId;
    info.flags = flags;
    return info;
}

ParamValue unitRange(ParamValue value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

ParameterList::ParameterList(const EngineInstance& engine) {
    face.describe(engine);
    for (int i = 0; i < kParamCount; ++i) {
        const ParameterFace::Parameter& parameter = face[i];
        // A host shows a choice only at one of its values: the default is the one the engine plays.
        const float defaultValue = face.playedChoice(i, parameter.defaultValue);
        const int32 flags = ParameterInfo::kCanAutomate |
                            (parameter.choices.empty() ? 0 : ParameterInfo::kIsList);
        infos.push_back(record(static_cast<ParamID>(i), parameter.name, parameter.units,
                               stepCount(static_cast<ParamID>(i)), defaultValue, flags));
    }
    infos.push_back(record(
        kProgramParamId, "Program", "", kProgramCount - 1, 0.0,
        ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange));
    // Hidden and not automatable: hosts list none of them, but map controllers onto them.
    for (int controller = 0; controller < kMidiControllers; ++controller)
        infos.push_back(record(*midiParamOf(controller), "MIDI CC " + std::to_string(controller),
                               "", kControllerSteps, 0.0, ParameterInfo::kIsHidden));
    infos.push_back(record(*midiParamOf(kPitchBend), "MIDI Pitch Bend", "", kBendSteps, kBendCentre,
                           ParameterInfo::kIsHidden));
    // Read-only, so hosts show it as an output and send it nowhere; not hidden, as hosts that
    // list hidden parameters name them "hidden".
    infos.push_back(record(kVoiceParamId, "Voice", "", kVoiceSteps, 0.0,
                           ParameterInfo::kIsReadOnly | ParameterInfo::kIsList));
}

bool ParameterList::info(int32 index, ParameterInfo& out) const {
    if (index < 0 || index >= static_cast<int32>(infos.size())) return false;
    out = infos[static_cast<std::size_t>(index)];
    return true;
}

const std::vector<ParamChoice>& ParameterList::choicesOf(ParamID id) const {
    static const std::vector<ParamChoice> none;
    return isEngineParam(id) ? face[static_cast<int>(id)].choices : none;
}

int32 ParameterList::stepCount(ParamID id) const {
    if (isEngineParam(id)) {
        const std::vector<ParamChoice>& named = choicesOf(id);
        return named.empty() ? kParamTable[id].steps : static_cast<int32>(named.size()) - 1;
    }
    if (id == kProgramParamId) return kProgramCount - 1;
    if (const std::optional<int> controller = controllerOf(id))
        return *controller == kPitchBend ? kBendSteps : kControllerSteps;
    if (id == kVoiceParamId) return kVoiceSteps;
    return 0;
}

ParamValue ParameterList::toPlain(ParamID id, ParamValue normalized) const {
    const ParamValue value = unitRange(normalized);
    const int32 steps = stepCount(id);
    if (steps == 0) return value;
    if (id == kProgramParamId) return *programAt(value);
    if (controllerOf(id)) return std::round(value * steps);
    if (id == kVoiceParamId) return voiceStateAt(value);
    return ParameterFace::positionAt(static_cast<float>(value), steps);
}

ParamValue ParameterList::toNormalized(ParamID id, ParamValue plain) const {
    const int32 steps = stepCount(id);
    if (steps == 0) return unitRange(plain);
    if (std::isnan(plain)) return 0.0;
    return std::clamp(plain, 0.0, static_cast<ParamValue>(steps)) / steps;
}

}  // namespace vst3
