// Our client of a JACK server, which it never starts: the instrument's ports, and what the
// server's threads tell it (a new rate or period, an xrun, the server going away), noted for the
// main thread to act on.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

class JackClient {
public:
    struct Ports {
        std::array<jack_port_t*, 2> inputs;  // the modulator
        std::array<jack_port_t*, 2> outputs;
        jack_port_t* midi;
    };

    // Null with a reason in error: no server running (and how to start one), or a name or
    // ports the server refuses. JACK's own messages are kept off the terminal: ours say it.
    static std::unique_ptr<JackClient> open(const std::string& name, std::string& error);
    // Deactivates and closes the client.
    ~JackClient();

    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    jack_client_t* handle() const { return client; }
    // As the server gave it: with another client of ours running it adds a number.
    std::string name() const;
    const Ports& ports() const { return portSet; }
    // The full name of one of our ports, "marlune:output_1".
    static std::string portName(jack_port_t* port);

    // Calls process for every period from JACK's real-time thread. False with a reason in error.
    bool activate(JackProcessCallback process, void* argument, std::string& error);
    // The process callback is not called after it returns.
    void deactivate();

    // What the server runs at, as it last said; it may change while the client is active.
    int sampleRate() const { return rate.load(); }
    int periodFrames() const { return frames.load(); }
    int xruns() const { return xrunCount.load(); }
    bool serverGone() const { return gone.load(); }

private:
    explicit JackClient(jack_client_t* opened);
    bool registerPorts(std::string& error);

    static int sampleRateChanged(jack_nframes_t newRate, void* self);
    static int periodChanged(jack_nframes_t newFrames, void* self);
    static int xrun(void* self);
    static void serverShutdown(jack_status_t, const char*, void* self);

    jack_client_t* client;
    Ports portSet{};
    bool active = false;
    std::atomic<int> rate;
    std::atomic<int> frames;
    std::atomic<int> xrunCount{0};
    std::atomic<bool> gone{false};
};
