// One short-lived engine instance, the first time a host asks; the answers are kept.
#include "formats/vst3/PluginIdentity.h"

#include <optional>

#include "formats/common/EngineEntry.h"

namespace vst3 {

namespace {

constexpr int kTextSize = 256;

std::string textOf(const EngineInstance& engine, VstInt32 opcode) {
    char text[kTextSize] = {};
    engine.dispatch(opcode, 0, 0, text);
    return text;
}

std::optional<PluginIdentity> askEngine() {
    const std::unique_ptr<EngineInstance> engine = createEngineInstance(nullptr);
    if (!engine) return std::nullopt;
    // The release's version, as the other formats and the marlune command give it; the VST 2.4
    // vendor version stays the engine's own.
    return PluginIdentity{textOf(*engine, effGetEffectName), textOf(*engine, effGetVendorString),
                          MARLUNE_VERSION};
}

}  // namespace

const PluginIdentity* pluginIdentity() {
    static const std::optional<PluginIdentity> identity = askEngine();
    return identity ? &*identity : nullptr;
}

}  // namespace vst3
