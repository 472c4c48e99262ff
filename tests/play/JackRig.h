// The test's own JACK clients around `marlune play`: "player" plays a voice, looped, into two
// audio outputs and MIDI messages at their frames into a MIDI output; "recorder" records two audio
// inputs. Both count frames from the period the player started in, which both see alike.
#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class JackServer;

struct TimedMidi {
    std::uint32_t frame;  // from the start
    std::vector<unsigned char> bytes;
};

class JackRig {
public:
    // What marlune connects to.
    static constexpr std::array<const char*, 2> kVoicePorts = {"player:out_1", "player:out_2"};
    static constexpr const char* kMidiPort = "player:midi_out";
    static constexpr std::array<const char*, 2> kRecorderPorts = {"recorder:in_1",
                                                                  "recorder:in_2"};

    struct Material {
        std::vector<float> voice;  // none plays silence
        std::vector<TimedMidi> midi;  // in frame order
        std::uint32_t midiLoopFrames = 0;  // the MIDI starts again after so many frames; 0: once
        std::size_t recordFrames = 0;  // room for so much recording
    };

    JackRig(const JackServer& server, Material material);
    // Deactivates and closes both clients.
    ~JackRig();

    JackRig(const JackRig&) = delete;
    JackRig& operator=(const JackRig&) = delete;

    bool ready() const { return player && recorder; }
    // Plays from the first period in which every port of the rig is connected.
    void start() { startWanted.store(true); }
    // Until so much is recorded; false when that does not come within limit.
    bool waitUntilRecorded(std::size_t frames, std::chrono::seconds limit) const;
    // Frames from the start to the end of the last period whose recording was not all zero.
    std::size_t soundingUntil() const { return lastSounding.load(); }
    // The recording, both clients stopped.
    const std::array<std::vector<float>, 2>& stopAndTakeRecording();
    // Asks the server for periods of this length; false when it refuses.
    bool setPeriod(jack_nframes_t frames);
    // The xruns the server has announced since the rig opened.
    int serverXruns() const { return xruns.load(); }

private:
    static int playPeriod(jack_nframes_t frames, void* self);
    static int recordPeriod(jack_nframes_t frames, void* self);
    static int countXrun(void* self);
    bool allConnected() const;
    void close();

    Material material;
    jack_client_t* player = nullptr;
    jack_client_t* recorder = nullptr;
    std::array<jack_port_t*, 2> voiceOut{};
    jack_port_t* midiOut = nullptr;
    std::array<jack_port_t*, 2> recordIn{};

    std::atomic<bool> startWanted{false};
    std::atomic<bool> playing{false};
    std::atomic<jack_nframes_t> startFrame{0};  // JACK's frame time of the first period
    std::uint64_t playedFrames = 0;             // the player's own
    std::size_t nextMidi = 0;
    std::uint64_t midiLoopStart = 0;
    std::array<std::vector<float>, 2> recording;
    std::atomic<std::size_t> recorded{0};
    std::atomic<std::size_t> lastSounding{0};
    std::atomic<int> xruns{0};
};
