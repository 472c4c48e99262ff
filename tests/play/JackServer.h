// A JACK server of the test's own, on the dummy backend under a name no user's server has, so
// that nothing the test does reaches a real one.
#pragma once

#include <jack/jack.h>

#include <memory>
#include <string>

#include "tests/xwindow/BackgroundRun.h"

class JackServer {
public:
    static constexpr int kRate = 44100;
    static constexpr int kPeriod = 256;

    // Started and answering; check running().
    JackServer();
    // Stops it by its process id when it still runs.
    ~JackServer();

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    bool running() const { return answering; }
    const std::string& name() const { return serverName; }
    // SIGTERM to the server, and its end waited for; false when it did not end.
    bool stop();
    // What it printed, for a failure's message.
    std::string log() const;

    // A client of this server; null when it does not answer.
    jack_client_t* openClient(const std::string& clientName) const;

private:
    std::string serverName;
    std::unique_ptr<BackgroundRun> server;
    bool answering = false;
};
