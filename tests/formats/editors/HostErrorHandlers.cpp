// Plain functions, as Xlib takes them, over what the one set of handlers holds.
#include "tests/formats/editors/HostErrorHandlers.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<Display*> owned;
int errorCount = 0;
int lostCount = 0;
XErrorHandler xlibError = nullptr;
XIOErrorHandler xlibLost = nullptr;

bool isOwned(Display* connection) {
    return std::find(owned.begin(), owned.end(), connection) != owned.end();
}

int onError(Display* connection, XErrorEvent* error) {
    if (!isOwned(connection)) return xlibError(connection, error);
    ++errorCount;
    return 0;
}

int onLost(Display* connection) {
    if (!isOwned(connection)) return xlibLost(connection);
    ++lostCount;
    return 0;
}

// What Xlib does once the handler of a lost connection returns: by default, end the process.
void keepRunning(Display*, void*) {}

}  // namespace

HostErrorHandlers::HostErrorHandlers() {
    xlibError = XSetErrorHandler(onError);
    xlibLost = XSetIOErrorHandler(onLost);
}

HostErrorHandlers::~HostErrorHandlers() {
    XSetErrorHandler(xlibError);
    XSetIOErrorHandler(xlibLost);
    owned.clear();
}

void HostErrorHandlers::own(Display* connection) {
    owned.push_back(connection);
    XSetIOErrorExitHandler(connection, keepRunning, nullptr);
}

void HostErrorHandlers::disown(Display* connection) { std::erase(owned, connection); }

int HostErrorHandlers::errors() const { return errorCount; }

int HostErrorHandlers::lostConnections() const { return lostCount; }

bool HostErrorHandlers::installed() {
    const bool error = XSetErrorHandler(onError) == onError;
    const bool lost = XSetIOErrorHandler(onLost) == onLost;
    return error && lost;
}
