// `marlune play` while it plays: the client active and connected, the main thread following the
// server's rate and period and idling the editor, until the window is closed, a signal comes or
// the server goes away.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/play/JackClient.h"
#include "cli/play/PlayConnections.h"
#include "cli/play/PlayProcessor.h"

class HostedPlugin;
class X11HostWindow;

class PlaySession {
public:
    enum class End { WindowClosed, Signal, ServerGone };

    // The plug-in is open at the client's rate and period, and resumed.
    PlaySession(JackClient& client, HostedPlugin& plugin);

    // Activates the client and makes the connections (none without connections); false with a
    // reason in error.
    bool start(const PlayConnections* connections, std::ostream& messages, std::string& error);
    // Until the end, idling the editor in window when there is one. When it returns the plug-in
    // is no longer played and the client no longer active.
    End run(X11HostWindow* window);

    // "Played 12.000 s (529200 frames), 0 xruns"
    std::string report() const;

private:
    // A new rate or period: the plug-in suspended, set to it and resumed, the audio path paused
    // meanwhile; said on standard output.
    void followServer();

    JackClient& jack;
    HostedPlugin& host;
    PlayProcessor processor;
    int rate;
    int periodFrames;
    // What was played at the rates before this one, and from which count this one began.
    double secondsBefore = 0.0;
    std::uint64_t framesBefore = 0;
};
