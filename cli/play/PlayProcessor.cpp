// The plug-in gets its events, then its time, then the period's audio, as a DAW hands them over.
#include "cli/play/PlayProcessor.h"

#include <jack/midiport.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "cli/play/TransportTime.h"
#include "host/HostedPlugin.h"

namespace {

constexpr auto kPauseCheck = std::chrono::microseconds(200);

float* audioBuffer(jack_port_t* port, jack_nframes_t frames) {
    return static_cast<float*>(jack_port_get_buffer(port, frames));
}

// A negative count would become an enormous vector size once cast to std::size_t, so it counts as
// no channels.
int channelCount(VstInt32 announced) { return std::max<VstInt32>(announced, 0); }

}  // namespace

// Sizes the channel vectors once; their samples wait for configure. A plug-in with 8 outputs gets
// 8 output pointers and 6 extra buffers, one with a single output gets 1 pointer and no extra
// buffer. inputPointers is sized from inputs, which therefore has to stay declared before it.
PlayProcessor::PlayProcessor(HostedPlugin& plugin, jack_client_t* client,
                             const JackClient::Ports& jackPorts)
    : host(plugin),
      jack(client),
      ports(jackPorts),
      inputs(static_cast<std::size_t>(channelCount(plugin.effect()->numInputs))),
      extraOutputs(static_cast<std::size_t>(
          std::max<int>(channelCount(plugin.effect()->numOutputs) - 2, 0))),
      inputPointers(inputs.size()),
      outputPointers(static_cast<std::size_t>(channelCount(plugin.effect()->numOutputs))) {}

void PlayProcessor::configure(jack_nframes_t periodFrames) {
    configuredFrames = periodFrames;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].assign(periodFrames, 0.0f);
        inputPointers[i] = inputs[i].data();
    }
    // Slots 0 and 1 are left to play, which points them at JACK's buffers each period; the extra
    // buffers fill slot 2 onwards. Pointers are taken after assign, since it may reallocate.
    for (std::size_t i = 0; i < extraOutputs.size(); ++i) {
        extraOutputs[i].assign(periodFrames, 0.0f);
        outputPointers[2 + i] = extraOutputs[i].data();
    }
}

void PlayProcessor::pause() {
    // Both flags rely on the default sequentially consistent order: either process sees paused
    // set, or the loop below sees busy set. With release and acquire alone both sides could read
    // the old value, and the plug-in would be changed while it plays.
    paused.store(true);
    while (busy.load()) std::this_thread::sleep_for(kPauseCheck);
}

void PlayProcessor::resume() { paused.store(false); }

int PlayProcessor::process(jack_nframes_t frames, void* self) {
    auto* processor = static_cast<PlayProcessor*>(self);
    processor->busy.store(true);
    // The buffers hold exactly configuredFrames samples, so a longer period would run past their
    // end.
    if (processor->paused.load() || frames != processor->configuredFrames)
        processor->silence(frames);
    else
        processor->play(frames);
    processor->busy.store(false);
    return 0;
}

void PlayProcessor::silence(jack_nframes_t frames) {
    for (jack_port_t* port : ports.outputs)
        std::memset(audioBuffer(port, frames), 0, frames * sizeof(float));
}

void PlayProcessor::play(jack_nframes_t frames) {
    takeMidi(frames);
    host.dispatch(effProcessEvents, 0, 0, events.list());
    takeTime();

    for (std::size_t channel = 0; channel < inputs.size(); ++channel) {
        float* copy = inputs[channel].data();
        // Inputs that JACK has no port for are zeroed again every period, because the plug-in may
        // have written into them during the last one.
        if (channel < ports.inputs.size())
            std::memcpy(copy, audioBuffer(ports.inputs[channel], frames), frames * sizeof(float));
        else
            std::memset(copy, 0, frames * sizeof(float));
    }
    for (std::size_t channel = 0; channel < ports.outputs.size(); ++channel) {
        // Fetched anew each period, as a JACK port buffer is only good for the current cycle.
        float* out = audioBuffer(ports.outputs[channel], frames);
        if (channel < outputPointers.size())
            outputPointers[channel] = out;
        else
            std::memset(out, 0, frames * sizeof(float));  // a plug-in with one output
    }
    host.process(inputPointers.data(), outputPointers.data(), static_cast<int>(frames));
    played.fetch_add(frames, std::memory_order_relaxed);
}

void PlayProcessor::takeMidi(jack_nframes_t frames) {
    void* buffer = jack_port_get_buffer(ports.midi, frames);
    events.clear(frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0)
            events.add(event.time, event.buffer, event.size);
    }
}

// Without a timebase master the plug-in is told nothing, once.
void PlayProcessor::takeTime() {
    jack_position_t position;
    const jack_transport_state_t state = jack_transport_query(jack, &position);
    const std::optional<VstTimeInfo> info = transportTimeInfo(position, state);
    // timeGiven holds whether the plug-in was last given a time: after periods with one, the first
    // period without passes an empty value, and those that follow make no call.
    if (info || timeGiven) host.setTimeInfo(info);
    timeGiven = info.has_value();
}
