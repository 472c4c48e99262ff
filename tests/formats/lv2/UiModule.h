// The bundle's window module, loaded as an LV2 host loads it: the binary its description names,
// opened on its own (or a copy of it elsewhere), and the descriptor of its one window.
#pragma once

#include <lv2/ui/ui.h>

#include <string>

class UiModule {
public:
    // ready() tells whether the module and its descriptor were found; error says why not.
    UiModule();
    // The binary at this path instead.
    explicit UiModule(const std::string& binary);
    ~UiModule();

    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    bool ready() const { return window != nullptr; }
    const std::string& error() const { return failure; }
    const LV2UI_Descriptor& descriptor() const { return *window; }

private:
    void open(const char* path);

    void* module = nullptr;
    const LV2UI_Descriptor* window = nullptr;
    std::string failure;
};
