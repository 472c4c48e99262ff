// The window module made with the host's parent as its one feature, idled through its idle
// interface, cleaned up on close.
#include <cstdint>

#include "formats/lv2/Lv2Uris.h"
#include "tests/formats/editors/EditorUnderTest.h"
#include "tests/formats/lv2/UiModule.h"

namespace {

// Runs the LV2 window module through its C descriptor: open instantiates it inside the parent and
// fetches the idle interface that idle then calls, and close gives the instance back. idle and
// close check nothing, so they need an open that returned true.
class Lv2EditorUnderTest : public EditorUnderTest {
public:
    bool open(Window parent) override {
        if (!ui.ready()) return false;
        const LV2UI_Descriptor& descriptor = ui.descriptor();
        // An X window is a number, not an object: the feature carries the id itself as the
        // pointer's value.
        void* handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
        const LV2_Feature parentFeature{LV2_UI__parent, handle};
        // LV2 ends a feature list with a null pointer.
        const LV2_Feature* features[] = {&parentFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        editor = descriptor.instantiate(&descriptor, lv2uri::kPlugin, MARLUNE_LV2_BUNDLE "/",
                                        ignoreWrite, nullptr, &widget, features);
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(
            descriptor.extension_data(LV2_UI__idleInterface));
        return editor && idleInterface;
    }

    void idle() override { idleInterface->idle(editor); }

    void close() override {
        ui.descriptor().cleanup(editor);
        editor = nullptr;
    }

private:
    static void ignoreWrite(LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t,
                            const void*) {}

    UiModule ui;
    LV2UI_Handle editor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
};

}  // namespace

std::unique_ptr<EditorUnderTest> lv2Editor() { return std::make_unique<Lv2EditorUnderTest>(); }
