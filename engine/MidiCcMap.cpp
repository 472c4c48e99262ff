// The controller assignment and its settings file.
#include "engine/MidiCcMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/ModulePath.h"
#include "platform/os/PrivateProfile.h"

namespace {

constexpr const char* kSection = "midicc";

}  // namespace

MidiCcMap::MidiCcMap(int paramCount, const ParamDef* paramTable)
    : MidiCcMap(paramCount, paramTable, settingsPathFor(moduleFileName()).c_str()) {}

MidiCcMap::MidiCcMap(int paramCount, const ParamDef* paramTable, const char* settingsPath)
    : path{}, table(paramTable), count(std::clamp(paramCount, 0, kParamCount)) {
    // A cut-off name would point at some other file: rather none.
    if (settingsPath && std::strlen(settingsPath) < sizeof path) std::strcpy(path, settingsPath);
    std::fill_n(controllers, kParamCount, kUnassigned);
    std::fill_n(params, kParamCount, -1);
    for (int j = 0; j < count; ++j) {
        insert(getPrivateProfileInt(kSection, table[j].name, table[j].midiCc, path), j);
    }
}

MidiCcMap::~MidiCcMap() {
    for (int i = 0; i < count; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", controllerOf(i));
        writePrivateProfileString(kSection, table[i].name, text, path);
    }
}

std::string MidiCcMap::settingsPathFor(std::string_view moduleFile) {
    if (moduleFile.empty()) return {};
    const std::size_t separator = moduleFile.find_last_of("/\\");
    const std::size_t nameBegin = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = moduleFile.rfind('.');
    if (dot != std::string_view::npos && dot >= nameBegin) moduleFile = moduleFile.substr(0, dot);
    return std::string(moduleFile) + ".ini";
}

int MidiCcMap::controllerOf(int param) const {
    if (param < 0 || param >= count) return 0;
    for (int i = 0; i < count; ++i) {
        if (params[i] == param) return controllers[i];
    }
    return 0;
}

// Into the first slot whose controller is greater, shifting the rest up and dropping the last
// slot; with 255 in every free slot, a controller of 255 or more finds no place.
void MidiCcMap::insert(int controller, int param) {
    int slot = 0;
    while (slot < count && controllers[slot] <= controller) ++slot;
    if (slot == count) return;
    for (int i = count - 1; i > slot; --i) {
        controllers[i] = controllers[i - 1];
        params[i] = params[i - 1];
    }
    controllers[slot] = controller;
    params[slot] = param;
}
