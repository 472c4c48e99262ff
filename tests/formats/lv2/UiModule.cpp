// The binary is found through lilv, as hosts find it, and opened with dlopen, as they open it.
#include "tests/formats/lv2/UiModule.h"

#include <dlfcn.h>

#include "tests/formats/lv2/Lv2Rig.h"

// Loads a window module and keeps its handle and first descriptor for as long as the object lives.
// Both constructors end in open(), and a step that fails leaves its reason in failure and window
// null, which is what ready() looks at.
UiModule::UiModule() {
    LilvUIs* uis = lilv_plugin_get_uis(bundlePlugin());
    if (lilv_uis_size(uis) != 1) {
        lilv_uis_free(uis);
        failure = "the bundle does not describe one window";
        return;
    }
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    // The parsed path is a string of its own, so the list can go before the path is used.
    lilv_uis_free(uis);
    open(path);
    lilv_free(path);
}

UiModule::UiModule(const std::string& binary) {
    open(binary.c_str());
}

void UiModule::open(const char* path) {
    // RTLD_NOW resolves the functions at once, so an undefined one fails here and not at a later
    // call.
    module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        failure = dlerror();
        return;
    }
    const auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    window = entry ? entry(0) : nullptr;
    if (!window) failure = "the module gives no window descriptor";
}

UiModule::~UiModule() {
    if (module) dlclose(module);
}
