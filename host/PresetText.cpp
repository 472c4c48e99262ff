// Plug-in ids in both forms, since not every id is printable, and counted nouns.
#include "host/PresetText.h"

#include <cstdio>

#include "host/PluginInfo.h"

std::string pluginIdText(VstInt32 id) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08x", static_cast<std::uint32_t>(id));
    return "'" + fourCharText(id) + "' (0x" + hex + ")";
}

std::string countText(std::uint64_t number, const char* noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}
