// The loop's lists are copied before each round: a handler may leave the loop while it is called.
#include "tests/formats/vst3/HostFrame.h"

#include <poll.h>

#include <algorithm>

using namespace vst3;

// Keeps the plug-in's timers and watched descriptors in two lists and calls them when a test asks.
// Registering fills the lists, fire() and dispatch() go through them. A descriptor is refused if
// it is negative or already watched, by whichever handler, though one handler may watch several.
tresult PLUGIN_API HostFrame::registerEventHandler(Linux::IEventHandler* handler, int fd) {
    if (!handler || fd < 0 ||
        std::any_of(handlers.begin(), handlers.end(), [&](const Watch& w) { return w.fd == fd; }))
        return kInvalidArgument;
    handlers.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API HostFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
    // Drops all the handler's descriptors at once, and succeeds even if it had none.
    std::erase_if(handlers, [&](const Watch& watch) { return watch.handler == handler; });
    return kResultOk;
}

tresult PLUGIN_API HostFrame::registerTimer(Linux::ITimerHandler* handler, uint64 milliseconds) {
    timers.push_back({handler, milliseconds});
    return kResultOk;
}

tresult PLUGIN_API HostFrame::unregisterTimer(Linux::ITimerHandler* handler) {
    std::erase_if(timers, [&](const Timer& timer) { return timer.handler == handler; });
    return kResultOk;
}

void HostFrame::fire() {
    // Each timer fires once per call; its interval is recorded but not waited for.
    for (const Timer& timer : std::vector<Timer>(timers)) timer.handler->onTimer();
}

bool HostFrame::dispatch() {
    bool any = false;
    for (const Watch& watch : std::vector<Watch>(handlers)) {
        pollfd ready{watch.fd, POLLIN, 0};
        // A timeout of 0 makes poll return at once, so a quiet descriptor never holds up the test.
        if (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            watch.handler->onFDIsSet(watch.fd);
            any = true;
        }
    }
    return any;
}
