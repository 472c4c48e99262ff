// Positions and the engine's values meet at k / (n - 1), the value choiceNames gives position k and
// the one setParameter keeps a stepped parameter on; the engine plays any value in between as the
// position below it, and so does the way back here.
#include "formats/clap/ParameterFace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/ParamDisplay.h"
#include "formats/common/EngineInstance.h"

namespace {

constexpr std::int32_t kButton = 1;
constexpr std::int32_t kHorizontalSwitch = 11;
constexpr std::int32_t kVerticalSwitch = 12;

bool isSwitch(const ParamDef& row) {
    return row.controlType == kButton || row.controlType == kHorizontalSwitch ||
           row.controlType == kVerticalSwitch;
}

bool copyText(const char* text, char* out, std::uint32_t capacity) {
    if (!out || capacity == 0) return false;
    const std::size_t length = std::strlen(text);
    if (length + 1 > capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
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

// The whole text as one finite number, spaces around it allowed.
std::optional<double> numberIn(const char* text) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end != 0) return std::nullopt;
    return number;
}

}  // namespace

void ParameterFace::describe(const EngineInstance& engine) {
    for (int i = 0; i < kParamCount; ++i) {
        Entry& entry = entries[static_cast<std::size_t>(i)];
        const ParamDef& row = kParamTable[i];
        // Hosts give larger buffers than the interface's eight characters; so do we.
        engine.dispatch(effGetParamName, i, 0, entry.name);
        entry.name[CLAP_NAME_SIZE - 1] = 0;
        entry.choices = choiceNames(i);
        entry.defaultValue = row.defaultValue;
        entry.flags = CLAP_PARAM_IS_AUTOMATABLE;
        const bool named = !entry.choices.empty() && (isSwitch(row) || row.steps != 0);
        if (named) {
            entry.lastPosition = static_cast<int>(entry.choices.size()) - 1;
            entry.flags |= CLAP_PARAM_IS_STEPPED | (isSwitch(row) ? CLAP_PARAM_IS_ENUM : 0);
        } else if (row.steps != 0) {
            entry.lastPosition = row.steps;
            entry.flags |= CLAP_PARAM_IS_STEPPED;
        }
    }
}

bool ParameterFace::info(std::uint32_t index, clap_param_info_t& out) const {
    if (!valid(index)) return false;
    const Entry& entry = entries[index];
    out = clap_param_info_t{};
    out.id = index;
    out.flags = entry.flags;
    std::memcpy(out.name, entry.name, sizeof(out.name));
    out.min_value = 0.0;
    out.max_value = entry.lastPosition == 0 ? 1.0 : entry.lastPosition;
    out.default_value = toClap(static_cast<int>(index), entry.defaultValue);
    return true;
}

double ParameterFace::toClap(int index, float engineValue) const {
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    if (entry.lastPosition == 0) return engineValue;
    // trunc(v (n - 1)) in single precision, as the modules read a switch.
    const float scaled = engineValue * static_cast<float>(entry.lastPosition);
    if (!(scaled > 0.0f)) return 0.0;
    if (scaled >= static_cast<float>(entry.lastPosition)) return entry.lastPosition;
    return std::trunc(scaled);
}

std::optional<float> ParameterFace::toEngine(int index, double clapValue) const {
    if (std::isnan(clapValue)) return std::nullopt;
    const Entry& entry = entries[static_cast<std::size_t>(index)];
    if (entry.lastPosition == 0) return static_cast<float>(clapValue);  // the engine clamps it
    // A stepped value is an integer: a double is taken by truncation.
    const double position =
        clapValue <= 0.0
            ? 0.0
            : (clapValue >= entry.lastPosition ? entry.lastPosition : std::trunc(clapValue));
    return static_cast<float>(position) / static_cast<float>(entry.lastPosition);
}

bool ParameterFace::valueToText(clap_id id, double value, char* text,
                                std::uint32_t capacity) const {
    if (!valid(id) || std::isnan(value)) return false;
    const std::optional<float> engineValue = toEngine(static_cast<int>(id), value);
    // The value as the engine would keep it, shown as the engine shows it.
    const float v = keptParamValue(*engineValue, kParamTable[id].steps);
    const Entry& entry = entries[id];
    if (!entry.choices.empty())
        return copyText(entry.choices[choiceAt(entry.choices, v)].label.c_str(), text, capacity);
    char digits[kVstMaxParamStrLen + 1];
    paramDisplayText(v, digits);
    return copyText(digits, text, capacity);
}

bool ParameterFace::textToValue(clap_id id, const char* text, double& value) const {
    if (!valid(id) || !text) return false;
    while (*text == ' ') ++text;
    const Entry& entry = entries[id];
    const std::optional<double> number = numberIn(text);
    for (std::size_t k = 0; k < entry.choices.size(); ++k) {
        const char* label = entry.choices[k].label.c_str();
        // A name as shown, or a number on the scale the names count ("+01" is 1).
        const std::optional<double> labelNumber = numberIn(label);
        if (equalIgnoringCase(label, text) || (number && labelNumber && *number == *labelNumber)) {
            value = toClap(static_cast<int>(id), entry.choices[k].value);
            return true;
        }
    }
    if (!entry.choices.empty() || !number) return false;
    // A number as the engine displays it, 0..1, back to a value that shows it.
    value = toClap(static_cast<int>(id), paramValueShowing(*number, kParamTable[id].steps));
    return true;
}
