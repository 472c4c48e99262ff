// Positions and the engine's values meet at k / (n - 1), the value choiceNames gives position k and
// the one setParameter keeps a stepped parameter on; the engine plays any value in between as the
// position below it, and so does the way back here.
#include "formats/clap/ClapParameters.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

bool copyText(const std::string& text, char* out, std::uint32_t capacity) {
    if (!out || capacity == 0 || text.size() + 1 > capacity) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

void ClapParameters::describe(const EngineInstance& engine) {
    face.describe(engine);
    for (int i = 0; i < kParamCount; ++i) {
        const ParameterFace::Parameter& parameter = face[i];
        const auto at = static_cast<std::size_t>(i);
        flags[at] = CLAP_PARAM_IS_AUTOMATABLE;
        const bool named =
            !parameter.choices.empty() && (parameter.isSwitch || parameter.steps != 0);
        if (named) {
            lastPositions[at] = static_cast<int>(parameter.choices.size()) - 1;
            flags[at] |= CLAP_PARAM_IS_STEPPED | (parameter.isSwitch ? CLAP_PARAM_IS_ENUM : 0);
        } else if (parameter.steps != 0) {
            lastPositions[at] = parameter.steps;
            flags[at] |= CLAP_PARAM_IS_STEPPED;
        }
    }
}

bool ClapParameters::info(std::uint32_t index, clap_param_info_t& out) const {
    if (!valid(index)) return false;
    out = clap_param_info_t{};
    out.id = index;
    out.flags = flags[index];
    // Hosts give larger buffers than the interface's eight characters; so do we.
    std::strncpy(out.name, face[static_cast<int>(index)].name.c_str(), sizeof(out.name) - 1);
    out.min_value = 0.0;
    out.max_value = lastPositions[index] == 0 ? 1.0 : lastPositions[index];
    out.default_value = toClap(static_cast<int>(index), face[static_cast<int>(index)].defaultValue);
    return true;
}

double ClapParameters::toClap(int index, float engineValue) const {
    const int last = lastPositions[static_cast<std::size_t>(index)];
    return last == 0 ? engineValue : ParameterFace::positionAt(engineValue, last);
}

std::optional<float> ClapParameters::toEngine(int index, double clapValue) const {
    if (std::isnan(clapValue)) return std::nullopt;
    const int last = lastPositions[static_cast<std::size_t>(index)];
    if (last == 0) return static_cast<float>(clapValue);  // the engine clamps it
    // A stepped value is an integer: a double is taken by truncation.
    const double position =
        clapValue <= 0.0 ? 0.0 : (clapValue >= last ? last : std::trunc(clapValue));
    return static_cast<float>(position) / static_cast<float>(last);
}

bool ClapParameters::valueToText(clap_id id, double value, char* text,
                                 std::uint32_t capacity) const {
    if (!valid(id) || std::isnan(value)) return false;
    const auto index = static_cast<int>(id);
    return copyText(face.text(index, *toEngine(index, value)), text, capacity);
}

bool ClapParameters::textToValue(clap_id id, const char* text, double& value) const {
    if (!valid(id) || !text) return false;
    while (*text == ' ') ++text;
    const auto index = static_cast<int>(id);
    const std::string typed = text;
    if (const std::optional<float> choice =
            face.choiceNamed(index, typed, ParameterFace::Reading::Loose)) {
        value = toClap(index, *choice);
        return true;
    }
    const std::optional<double> number = ParameterFace::numberIn(typed, ParameterFace::Reading::Loose);
    if (!face[index].choices.empty() || !number) return false;
    // A number as the engine displays it, 0..1, back to a value that shows it.
    value = toClap(index, ParameterFace::valueShowing(index, *number));
    return true;
}
