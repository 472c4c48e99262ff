// Both process callbacks only copy into storage made beforehand.
#include "tests/play/JackRig.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "tests/play/JackServer.h"

namespace {

// Opens two JACK clients, one sending the material out and one recording what comes back, and lets
// their process callbacks share progress with the test's thread through atomics. The player's
// callback holds silence until a start is wanted and every port is connected, then stores the
// start frame and raises `playing`. From then on the recorder's callback places each period by its
// distance from that frame. Storage is sized and ports are registered before activation, and both
// clients are closed before the recording is handed out.
float* audioBuffer(jack_port_t* port, jack_nframes_t frames) {
    return static_cast<float*>(jack_port_get_buffer(port, frames));
}

}  // namespace

JackRig::JackRig(const JackServer& server, Material rigMaterial)
    : material(std::move(rigMaterial)) {
    for (auto& channel : recording) channel.assign(material.recordFrames, 0.0f);
    player = server.openClient("player");
    recorder = server.openClient("recorder");
    if (!player || !recorder) {
        close();
        return;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string number = std::to_string(i + 1);
        voiceOut[i] = jack_port_register(player, ("out_" + number).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        recordIn[i] = jack_port_register(recorder, ("in_" + number).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    midiOut = jack_port_register(player, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // Callbacks are set before activation, as JACK requires. The chain stops at the first failure,
    // and close() then nulls both clients, which is how ready() turns false.
    if (!voiceOut[0] || !voiceOut[1] || !recordIn[0] || !recordIn[1] || !midiOut ||
        jack_set_process_callback(player, playPeriod, this) != 0 ||
        jack_set_process_callback(recorder, recordPeriod, this) != 0 ||
        jack_set_xrun_callback(player, countXrun, this) != 0 ||
        jack_activate(player) != 0 || jack_activate(recorder) != 0)
        close();
}

JackRig::~JackRig() { close(); }

// Nulling each pointer makes a second call harmless: the destructor comes here again after
// stopAndTakeRecording().
void JackRig::close() {
    for (jack_client_t** client : {&player, &recorder})
        if (*client) {
            jack_client_close(*client);
            *client = nullptr;
        }
}

bool JackRig::allConnected() const {
    for (jack_port_t* port : {voiceOut[0], voiceOut[1], midiOut, recordIn[0], recordIn[1]})
        if (jack_port_connected(port) <= 0) return false;
    return true;
}

// The connections a period sees are those its buffers carry, so the first period played is one
// whose sound reaches marlune and comes back.
int JackRig::playPeriod(jack_nframes_t frames, void* self) {
    auto& rig = *static_cast<JackRig*>(self);
    std::array<float*, 2> out = {audioBuffer(rig.voiceOut[0], frames),
                                 audioBuffer(rig.voiceOut[1], frames)};
    void* midi = jack_port_get_buffer(rig.midiOut, frames);
    jack_midi_clear_buffer(midi);
    if (!rig.playing.load() && rig.startWanted.load() && rig.allConnected()) {
        // Stored before `playing` is raised, so a recorder that sees the flag also sees the right
        // start frame.
        rig.startFrame.store(jack_last_frame_time(rig.player));
        rig.playing.store(true);
    }
    if (!rig.playing.load()) {
        for (float* channel : out) std::memset(channel, 0, frames * sizeof(float));
        return 0;
    }

    const std::vector<float>& voice = rig.material.voice;
    for (jack_nframes_t i = 0; i < frames; ++i) {
        // The voice wraps by modulo: with 1000 samples and periods of 256, the fourth period
        // starts at 768 and its frame 232 takes sample 0 again.
        const float sample = voice.empty() ? 0.0f : voice[(rig.playedFrames + i) % voice.size()];
        out[0][i] = out[1][i] = sample;
    }
    const std::vector<TimedMidi>& events = rig.material.midi;
    const std::uint64_t end = rig.playedFrames + frames;
    // A new MIDI pass begins only when the period reaches beyond the last one. With midiLoopFrames
    // 1000 and a period from 768 to 1024, midiLoopStart becomes 1000, and an event at frame 5 goes
    // out at offset 237.
    for (;;) {
        if (rig.nextMidi == events.size()) {
            if (rig.material.midiLoopFrames == 0 ||
                end <= rig.midiLoopStart + rig.material.midiLoopFrames)
                break;
            rig.midiLoopStart += rig.material.midiLoopFrames;
            rig.nextMidi = 0;
        }
        const TimedMidi& event = events[rig.nextMidi];
        const std::uint64_t at = rig.midiLoopStart + event.frame;
        // The end is exclusive: with periods of 256, an event at frame 256 waits for the second
        // period and goes out at its offset 0.
        if (at >= end) break;
        jack_midi_event_write(midi, static_cast<jack_nframes_t>(at - rig.playedFrames),
                              event.bytes.data(), event.bytes.size());
        ++rig.nextMidi;
    }
    rig.playedFrames = end;
    return 0;
}

int JackRig::recordPeriod(jack_nframes_t frames, void* self) {
    auto& rig = *static_cast<JackRig*>(self);
    if (!rig.playing.load()) return 0;
    // The player runs first in every period: the graph goes from it through marlune to here.
    const std::size_t at = jack_last_frame_time(rig.recorder) - rig.startFrame.load();
    bool sounding = false;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        const float* in = audioBuffer(rig.recordIn[channel], frames);
        std::vector<float>& into = rig.recording[channel];
        // Guards the unsigned subtraction below. With room for 1000 frames, the period at 768
        // copies 232, and later ones copy nothing while the counters go on.
        if (at < into.size())
            std::copy(in, in + std::min<std::size_t>(frames, into.size() - at), into.begin() + at);
        sounding = sounding || std::any_of(in, in + frames, [](float x) { return x != 0.0f; });
    }
    // Stored before `recorded`, so a thread whose wait has ended finds this already up to date for
    // that period.
    if (sounding) rig.lastSounding.store(at + frames);
    rig.recorded.store(at + frames);
    return 0;
}

int JackRig::countXrun(void* self) {
    static_cast<JackRig*>(self)->xruns.fetch_add(1);
    return 0;
}

bool JackRig::waitUntilRecorded(std::size_t frames, std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (recorded.load() < frames) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

const std::array<std::vector<float>, 2>& JackRig::stopAndTakeRecording() {
    // Once the clients are closed no callback writes any more, so the vectors can be read without
    // a lock. The reference lasts as long as the rig.
    close();
    return recording;
}

bool JackRig::setPeriod(jack_nframes_t frames) {
    return player && jack_set_buffer_size(player, frames) == 0;
}
