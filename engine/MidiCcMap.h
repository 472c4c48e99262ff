// Which MIDI controller moves which parameter: the table's default controllers, overridden by
// the settings file beside the plug-in module and written back to it complete at destruction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ParamDef.h"

class MidiCcMap {
public:
    static constexpr int kPathSize = 260;    // the Windows path limit, terminator included
    static constexpr int kUnassigned = 255;  // fills the slots no parameter took

    // Reads the settings file named after this module (see settingsPathFor).
    MidiCcMap(int count, const ParamDef* table);
    // Reads the given settings file; a null path, or one that does not fit kPathSize, means no
    // file: the defaults, and nothing written.
    MidiCcMap(int count, const ParamDef* table, const char* settingsPath);
    ~MidiCcMap();

    MidiCcMap(const MidiCcMap&) = delete;
    MidiCcMap& operator=(const MidiCcMap&) = delete;

    // The module's file name with the extension of its last component replaced by ".ini". A
    // '.' in a folder name is no extension: "/opt/vst.d/Marlune" gives "/opt/vst.d/Marlune.ini".
    // Both '/' and '\\' separate folders, since the same rule serves Windows. Empty stays empty.
    static std::string settingsPathFor(std::string_view moduleFile);

    // The controller assigned to param, 0 if none. It may be negative: -1 is read from the file
    // and written back like any other number, and no controller message matches it.
    int controllerOf(int param) const;

    // Calls f(paramIndex) for every parameter assigned to controller, in parameter index order.
    // Controller 0, bank select, moves nothing. Safe on the audio thread: it only reads.
    template <class F>
    void forEachParamOf(int controller, F&& f) const {
        if (controller == 0 || controller >= kUnassigned) return;
        for (int i = 0; i < count && controllers[i] <= controller; ++i) {
            if (controllers[i] == controller) f(params[i]);
        }
    }

    const char* settingsPath() const { return path; }

private:
    void insert(int controller, int param);

    char path[kPathSize];
    const ParamDef* table;
    std::int32_t count;
    std::int32_t controllers[kParamCount];  // ascending
    std::int32_t params[kParamCount];       // the parameter of controllers[i]
};
