// The window module's one exported symbol: the descriptor of the X11 window and its idle call.
#include <lv2/ui/ui.h>

#include <cstring>

#include "formats/lv2/Lv2Editor.h"
#include "formats/lv2/Lv2Uris.h"

namespace {

// Adapts the LV2 UI's C functions to Lv2Editor: the handle the host carries is the editor's own
// pointer, made in instantiate, cast back here for each call and deleted in cleanup. The host
// finds the functions through the descriptor, and the idle call through extensionData.
Lv2Editor& editorOf(LV2UI_Handle handle) {
    return *static_cast<Lv2Editor*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // An exception must not cross into the host's C code, so it becomes the null handle that
    // reports failure. On success release gives up ownership, and cleanup takes it back.
    try {
        return Lv2Editor::create(write, controller, widget, features).release();
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) {
    delete &editorOf(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
    editorOf(handle).portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    return editorOf(handle).idle();
}

const void* extensionData(const char* uri) {
    // Static, because the host keeps using the pointer after this call returns.
    static const LV2UI_Idle_Interface idleInterface{idle};
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor descriptor{
    .URI = lv2uri::kEditor,
    .instantiate = instantiate,
    .cleanup = cleanup,
    .port_event = portEvent,
    .extension_data = extensionData,
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    // Hosts count the index up until they get null, so this one descriptor ends the list at 1.
    return index == 0 ? &descriptor : nullptr;
}
