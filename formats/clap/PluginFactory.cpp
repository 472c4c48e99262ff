// The descriptor is made once, from an engine asked through its binary interface for its name and
// vendor, and kept until the module is unloaded.
#include "formats/clap/PluginFactory.h"

#include <cstring>

#include "formats/clap/ClapInstrument.h"
#include "formats/common/EngineEntry.h"

namespace {

// Answers the host's questions about the plug-in and makes instances of it. The factory's
// functions go through pluginDescriptor, whose first call runs describe: that starts an engine,
// has it write its name and vendor into the static Description, and lets the engine go. The
// descriptor points into the buffers and the feature list of the same object, so all of them have
// to live equally long.
struct Description {
    char name[kVstMaxEffectNameLen + 1] = {};
    char vendor[kVstMaxVendorStrLen + 1] = {};
    const char* features[4] = {CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_SYNTHESIZER,
                               CLAP_PLUGIN_FEATURE_STEREO, nullptr};
    clap_plugin_descriptor_t descriptor{};
};

Description* describe() {
    static Description description;
    // The engine lives only for this call, which is why its texts are written into the static
    // buffers rather than pointed at.
    const std::unique_ptr<EngineInstance> engine = createEngineInstance(nullptr);
    if (!engine) return nullptr;
    engine->dispatch(effGetEffectName, 0, 0, description.name);
    engine->dispatch(effGetVendorString, 0, 0, description.vendor);
    clap_plugin_descriptor_t& d = description.descriptor;
    d.clap_version = CLAP_VERSION;
    d.id = kPluginId;
    d.name = description.name;
    d.vendor = description.vendor;
    d.url = "";
    d.manual_url = "";
    d.support_url = "";
    d.version = MARLUNE_VERSION;
    d.description = "A vocoder played by its own eight-voice synthesizer";
    d.features = description.features;
    return &description;
}

std::uint32_t pluginCount(const clap_plugin_factory_t*) { return pluginDescriptor() ? 1 : 0; }

const clap_plugin_descriptor_t* descriptorAt(const clap_plugin_factory_t*, std::uint32_t index) {
    return index == 0 ? pluginDescriptor() : nullptr;
}

const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                  const char* id) {
    const clap_plugin_descriptor_t* descriptor = pluginDescriptor();
    // The id is compared by its characters, as the host may pass a copy of its own; a null host is
    // caught before its version is read.
    if (!descriptor || !host || !id || std::strcmp(id, kPluginId) != 0 ||
        !clap_version_is_compatible(host->clap_version))
        return nullptr;
    ClapInstrument* instrument = ClapInstrument::create(host, descriptor);
    return instrument ? instrument->plugin() : nullptr;
}

const clap_plugin_factory_t kFactory = {pluginCount, descriptorAt, createPlugin};

}  // namespace

const clap_plugin_factory_t* pluginFactory() { return &kFactory; }

const clap_plugin_descriptor_t* pluginDescriptor() {
    // Runs describe at the first call only. A null from it is kept as well, so later calls do not
    // try an engine again.
    static Description* const description = describe();
    return description ? &description->descriptor : nullptr;
}
