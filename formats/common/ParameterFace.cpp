// The names and units are the engine's answers; everything else comes from its tables, so two
// faces of the same engine say the same.
#include "formats/common/ParameterFace.h"

#include <cmath>
#include <cstdlib>

#include "engine/ParamDisplay.h"
#include "formats/common/EngineInstance.h"

namespace {

// Hosts give larger text buffers than the interface's limits; so do we.
constexpr int kTextSize = 256;

constexpr std::int32_t kButton = 1;
constexpr std::int32_t kHorizontalSwitch = 11;
constexpr std::int32_t kVerticalSwitch = 12;

std::string textOf(const EngineInstance& engine, VstInt32 opcode, VstInt32 index) {
    char text[kTextSize] = {};
    engine.dispatch(opcode, index, 0, text);
    return text;
}

bool equalIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(*a) != lower(*b)) return false;
        if (*a == 0) return true;
    }
}

}  // namespace

void ParameterFace::describe(const EngineInstance& engine) {
    for (int i = 0; i < kParamCount; ++i) {
        Parameter& parameter = parameters[static_cast<std::size_t>(i)];
        const ParamDef& row = kParamTable[i];
        parameter.name = textOf(engine, effGetParamName, i);
        parameter.units = textOf(engine, effGetParamLabel, i);
        parameter.steps = row.steps;
        parameter.isSwitch = row.controlType == kButton || row.controlType == kHorizontalSwitch ||
                             row.controlType == kVerticalSwitch;
        // What a new instance plays, the first factory program's value rather than the table's
        // ("Mod" is 0 in every program): a host that resets a parameter, or sets every one to its
        // default before playing, finds the sound the instance started with.
        parameter.defaultValue = engine.getParameter(i);
        parameter.choices = choiceNames(i);
    }
}

double ParameterFace::positionAt(float value, int last) {
    const float scaled = value * static_cast<float>(last);
    if (!(scaled > 0.0f)) return 0.0;
    if (scaled >= static_cast<float>(last)) return last;
    return std::trunc(scaled);
}

float ParameterFace::playedChoice(int index, float value) const {
    const std::vector<ParamChoice>& choices = (*this)[index].choices;
    return choices.empty() ? value : choices[choiceAt(choices, value)].value;
}

std::string ParameterFace::text(int index, float value) const {
    const Parameter& parameter = (*this)[index];
    const float kept = keptParamValue(value, parameter.steps);
    if (!parameter.choices.empty()) return parameter.choices[choiceAt(parameter.choices, kept)].label;
    char digits[kVstMaxParamStrLen + 1];
    paramDisplayText(kept, digits);
    return digits;
}

std::optional<double> ParameterFace::numberIn(const std::string& text, Reading reading) {
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(number)) return std::nullopt;
    if (reading == Reading::Loose)
        while (*end == ' ') ++end;
    if (end != text.c_str() + text.size()) return std::nullopt;
    return number;
}

std::optional<float> ParameterFace::choiceNamed(int index, const std::string& text,
                                                Reading reading) const {
    const std::optional<double> number = numberIn(text, Reading::Loose);
    for (const ParamChoice& choice : (*this)[index].choices) {
        if (choice.label == text) return choice.value;
        if (reading == Reading::Exact) continue;
        const std::optional<double> labelNumber = numberIn(choice.label, Reading::Loose);
        if (equalIgnoringCase(choice.label.c_str(), text.c_str()) ||
            (number && labelNumber && *number == *labelNumber))
            return choice.value;
    }
    return std::nullopt;
}

float ParameterFace::valueShowing(int index, double number) {
    return paramValueShowing(number, kParamTable[index].steps);
}
