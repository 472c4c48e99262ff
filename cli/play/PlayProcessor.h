// The audio path of `marlune play`: every JACK period through the plug-in, with the MIDI of the
// period at its frames, the modulator from the inputs and the time from JACK's transport. It
// allocates nothing and waits for nothing; the main thread pauses it to change the plug-in's rate
// or block size, or to stop.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "cli/play/JackClient.h"
#include "cli/play/PeriodEventList.h"

class HostedPlugin;

class PlayProcessor {
public:
    PlayProcessor(HostedPlugin& plugin, jack_client_t* client, const JackClient::Ports& ports);

    PlayProcessor(const PlayProcessor&) = delete;
    PlayProcessor& operator=(const PlayProcessor&) = delete;

    // Only while paused or not yet active: buffers for periods of this length. A period of any
    // other length plays silence.
    void configure(jack_nframes_t periodFrames);
    // From the next period on the outputs play silence and the plug-in is not called; returns
    // once a period in the plug-in has finished.
    void pause();
    void resume();

    // Frames that went through the plug-in.
    std::uint64_t framesPlayed() const { return played.load(std::memory_order_relaxed); }

    // JACK's process callback, self this processor.
    static int process(jack_nframes_t frames, void* self);

private:
    void play(jack_nframes_t frames);
    void silence(jack_nframes_t frames);
    void takeMidi(jack_nframes_t frames);
    void takeTime();

    HostedPlugin& host;
    jack_client_t* jack;
    JackClient::Ports ports;
    jack_nframes_t configuredFrames = 0;

    // The plug-in may write into its inputs: they are copies. Its outputs past JACK's two are
    // played into buffers of their own.
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> extraOutputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    PeriodEventList events;
    bool timeGiven = false;

    // Each side sets its flag before it reads the other's, so that the main thread never sees
    // the callback out of the plug-in while it is in it.
    std::atomic<bool> paused{false};
    std::atomic<bool> busy{false};
    std::atomic<std::uint64_t> played{0};
};
