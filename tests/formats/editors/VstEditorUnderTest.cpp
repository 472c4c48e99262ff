// The VST 2.4 build as our own host drives its editor: effEditOpen with the parent, effEditIdle,
// effEditClose.
#include <cstdint>
#include <string>

#include "host/HostedPlugin.h"
#include "tests/formats/editors/EditorUnderTest.h"

namespace {

class VstEditorUnderTest : public EditorUnderTest {
public:
    bool open(Window parent) override {
        std::string error;
        plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
        if (!plugin) return false;
        plugin->open();
        return plugin->openEditor(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
    }

    void idle() override { plugin->idleEditor(); }

    void close() override { plugin->closeEditor(); }

private:
    std::unique_ptr<HostedPlugin> plugin;
};

}  // namespace

std::unique_ptr<EditorUnderTest> vstEditor() { return std::make_unique<VstEditorUnderTest>(); }
