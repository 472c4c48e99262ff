// A client of the test's own that is the server's timebase master: the transport rolls in 4/4 at
// the tempo given, whatever number it is, its bar, beat and tick held at the start.
#pragma once

#include <jack/jack.h>

class JackServer;

class TimebaseMaster {
public:
    TimebaseMaster(const JackServer& server, double beatsPerMinute);
    // Gives up the timebase and closes the client.
    ~TimebaseMaster();

    TimebaseMaster(const TimebaseMaster&) = delete;
    TimebaseMaster& operator=(const TimebaseMaster&) = delete;

    bool ready() const { return client != nullptr; }
    // Gives up the timebase and stays in the server's periods: the transport has no master then.
    bool release() { return jack_release_timebase(client) == 0; }
    jack_client_t* jackClient() const { return client; }

private:
    static void fill(jack_transport_state_t state, jack_nframes_t frames, jack_position_t* position,
                     int newPosition, void* self);
    void close();

    double tempo;
    jack_client_t* client = nullptr;
};
