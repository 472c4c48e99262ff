// One short-lived engine instance, the first time a host asks; the answers are kept.
#include "formats/vst3/PluginIdentity.h"

#include <optional>

#include "formats/lv2/EngineEntry.h"

namespace vst3 {

namespace {

constexpr int kTextSize = 256;

VstIntPtr versionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kHostVersion : 0;
}

std::string textOf(const EngineInstance& engine, VstInt32 opcode) {
    char text[kTextSize] = {};
    engine.dispatch(opcode, 0, 0, text);
    return text;
}

// The interface's vendor version counts thousands, hundreds and tens: 1000 is 1.0.0.
std::string versionText(VstIntPtr version) {
    return std::to_string(version / 1000) + "." + std::to_string(version / 100 % 10) + "." +
           std::to_string(version / 10 % 10);
}

std::optional<PluginIdentity> askEngine() {
    const std::unique_ptr<EngineInstance> engine = createEngineInstance(versionOnly, nullptr);
    if (!engine) return std::nullopt;
    return PluginIdentity{textOf(*engine, effGetEffectName), textOf(*engine, effGetVendorString),
                          versionText(engine->dispatch(effGetVendorVersion))};
}

}  // namespace

const PluginIdentity* pluginIdentity() {
    static const std::optional<PluginIdentity> identity = askEngine();
    return identity ? &*identity : nullptr;
}

}  // namespace vst3
