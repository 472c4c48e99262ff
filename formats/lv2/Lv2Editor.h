// The instrument's window for an LV2 host: an engine instance of its own that is never run, only
// there to hold the editor inside the host's parent window. Port events from the host move its
// controls and light its voice lamp as the instance's lamp port says; the user's edits go back to the host as touches and port writes.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>

#include "formats/common/EngineEntry.h"
#include "formats/common/HostCallback.h"

class Lv2Editor final : private HostCallback {
public:
    // Null without the host's parent window, or when no X11 window can be made inside it.
    static std::unique_ptr<Lv2Editor> create(LV2UI_Write_Function write,
                                             LV2UI_Controller controller, LV2UI_Widget* widget,
                                             const LV2_Feature* const* features);
    ~Lv2Editor();

    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer);
    // Reads the window's events and redraws what changed; 0, as the window stays open.
    int idle();

private:
    Lv2Editor(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);
    // The user's edits in the window, as port writes and touches.
    VstIntPtr automated(VstInt32 index, float value) override;
    VstIntPtr editBegun(VstInt32 index) override { return touched(index, true); }
    VstIntPtr editEnded(VstInt32 index) override { return touched(index, false); }
    VstIntPtr touched(VstInt32 index, bool grabbed) const;
    // The editor's own X11 window, 0 when it has none.
    unsigned long editorWindow() const;

    LV2UI_Write_Function writePort;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    std::unique_ptr<EngineInstance> engine;
    bool editorOpen = false;
};
