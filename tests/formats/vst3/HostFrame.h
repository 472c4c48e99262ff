// The host's frame around a view, with the run loop hosts offer through it: timers fire and
// readable descriptors are dispatched only when the test says so, as a host's loop does on its
// user-interface thread. Like Ardour's loop, it takes each descriptor once.
#pragma once

#include <vector>

#include "formats/vst3/ComObject.h"
#include "formats/vst3/EventHandler.h"
#include "formats/vst3/interfaces/PlugView.h"

class HostFrame : public vst3::ComObject<vst3::IPlugFrame, vst3::Linux::IRunLoop> {
public:
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView*, vst3::ViewRect*) override {
        return vst3::kResultFalse;
    }
    vst3::tresult PLUGIN_API registerEventHandler(vst3::Linux::IEventHandler* handler,
                                                  int fd) override;
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
    vst3::tresult PLUGIN_API registerTimer(vst3::Linux::ITimerHandler* handler,
                                           vst3::uint64 milliseconds) override;
    vst3::tresult PLUGIN_API unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

    void fire();
    // Calls each handler whose descriptor has data now; says whether any had.
    bool dispatch();

    struct Timer {
        vst3::Linux::ITimerHandler* handler;
        vst3::uint64 milliseconds;
    };
    struct Watch {
        vst3::Linux::IEventHandler* handler;
        int fd;
    };
    std::vector<Timer> timers;
    std::vector<Watch> handlers;
};
