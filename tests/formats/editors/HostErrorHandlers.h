// The test host's handlers of X errors and of lost X connections, installed before it opens an
// editor, as hosts install theirs: what happens on a connection the host owns is counted and ends
// nothing; anything else goes on to the handler that was there before, Xlib's own, which ends the
// process. One set at a time: Xlib's handlers are the process's.
#pragma once

#include <X11/Xlib.h>

class HostErrorHandlers {
public:
    HostErrorHandlers();
    // Xlib's handlers back.
    ~HostErrorHandlers();

    HostErrorHandlers(const HostErrorHandlers&) = delete;
    HostErrorHandlers& operator=(const HostErrorHandlers&) = delete;

    // A connection of the host's: its errors and its loss are counted from now on; the host
    // keeps running when it is lost.
    void own(Display* connection);
    // Before the host closes it.
    void disown(Display* connection);

    int errors() const;
    int lostConnections() const;
    // Whether these are still the process's handlers. Xlib tells only by setting new ones, so
    // asking sets these again.
    bool installed();
};
