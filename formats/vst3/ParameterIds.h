// The controller's parameters by id and by list index: the 68 engine parameters under their
// own index, the program change, then one hidden parameter per MIDI controller the host maps to
// us (the 128 controllers and pitch bend), which the processor turns back into MIDI messages;
// last the read-only "Voice", the voice lamp's state the processor reports to the controller.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ParamDef.h"
#include "formats/vst3/interfaces/EditController.h"

namespace vst3 {

constexpr ParamID kProgramParamId = 100;
constexpr ParamID kMidiControllerBaseId = 1000;
constexpr int kMidiControllers = 128;
constexpr int kMidiParamCount = kMidiControllers + 1;  // and pitch bend
constexpr ParamID kVoiceParamId = 2000;
constexpr int32 kVoiceSteps = 2;  // dark, a voice, notes held without one
constexpr int kParameterListSize = kParamCount + 1 + kMidiParamCount + 1;

constexpr bool isEngineParam(ParamID id) {
    return id < static_cast<ParamID>(kParamCount);
}

// The MIDI parameter of controller 0..127 or kPitchBend; none for any other number.
constexpr std::optional<ParamID> midiParamOf(int controller) {
    if (controller >= 0 && controller < kMidiControllers)
        return kMidiControllerBaseId + static_cast<ParamID>(controller);
    if (controller == kPitchBend) return kMidiControllerBaseId + kPitchBend;
    return std::nullopt;
}

// The controller number a MIDI parameter stands for; none for any other id.
constexpr std::optional<int> controllerOf(ParamID id) {
    if (id < kMidiControllerBaseId) return std::nullopt;
    const ParamID controller = id - kMidiControllerBaseId;
    if (controller < static_cast<ParamID>(kMidiControllers) || controller == kPitchBend)
        return static_cast<int>(controller);
    return std::nullopt;
}

constexpr int kProgramCount = 16;

// The program a normalized value selects, as hosts step a list of 16: program / 15 selects it.
inline std::optional<int> programAt(ParamValue value) {
    if (std::isnan(value)) return std::nullopt;
    const double scaled = std::clamp(value, 0.0, 1.0) * kProgramCount;
    return std::min(kProgramCount - 1, static_cast<int>(scaled));
}

constexpr ParamValue programValue(int program) {
    return static_cast<ParamValue>(program) / (kProgramCount - 1);
}

// The voice lamp's state as "Voice" carries it, and back, as the SDK steps a list of three.
constexpr ParamValue voiceValue(int state) { return static_cast<ParamValue>(state) / kVoiceSteps; }
inline int voiceStateAt(ParamValue value) {
    if (std::isnan(value)) return 0;
    return std::min(kVoiceSteps, static_cast<int>(std::clamp(value, 0.0, 1.0) * (kVoiceSteps + 1)));
}

// The id at list index 0..kParameterListSize - 1.
constexpr std::optional<ParamID> paramIdAt(int index) {
    if (index >= 0 && index < kParamCount) return static_cast<ParamID>(index);
    if (index == kParamCount) return kProgramParamId;
    const int midi = index - kParamCount - 1;
    if (midi >= 0 && midi < kMidiControllers) return midiParamOf(midi);
    if (midi == kMidiControllers) return midiParamOf(kPitchBend);
    if (midi == kMidiControllers + 1) return kVoiceParamId;
    return std::nullopt;
}

}  // namespace vst3
