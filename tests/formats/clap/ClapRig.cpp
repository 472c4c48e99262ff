// Streams over byte vectors, moving at most one piece a call.
#include "tests/formats/clap/ClapRig.h"

#include <algorithm>
#include <cstring>

#include "formats/clap/abi/State.h"

// Creates the one plug-in the factory offers and wraps the calls a host makes on it: activation,
// blocks, parameter flushes and state streams. The process overloads that take frames and events
// build a clap_process_t and end in the overload that hands it to the plug-in. A failed step here
// leaves `plugin` null, so callers check ready() before using the rest, which dereferences it.
// activate() must come before process(). Events pushed by process() and flush() gather in `pushed`
// until the caller clears it.
ClapRig::ClapRig(bool hostExtensions) : clapHost(std::make_unique<ClapHost>(hostExtensions)) {
    for (auto& channel : audio) channel.assign(kMaxBlock, 0.0f);
    const clap_plugin_factory_t* factory = clapFactory();
    if (!factory || factory->get_plugin_count(factory) != 1) return;
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    if (!descriptor) return;
    plugin = factory->create_plugin(factory, clapHost->record(), descriptor->id);
    // CLAP still wants an instance whose init failed destroyed; the null pointer then makes
    // ready() false and the destructor return early.
    if (plugin && !plugin->init(plugin)) {
        plugin->destroy(plugin);
        plugin = nullptr;
    }
}

ClapRig::~ClapRig() {
    if (!plugin) return;
    // An active instance may not be destroyed, so tests can leave theirs running; on an inactive
    // one this does nothing.
    deactivate();
    plugin->destroy(plugin);
}

bool ClapRig::activate(double rate, std::uint32_t maxFrames) {
    // Blocks may have 1 to maxFrames frames, but the rig's own buffers stay at kMaxBlock whatever
    // is passed here.
    active = plugin->activate(plugin, rate, 1, maxFrames);
    if (active) {
        AudioThread audioThread;
        plugin->start_processing(plugin);
    }
    return active;
}

void ClapRig::deactivate() {
    if (!active) return;
    {
        // The braces end the AudioThread before deactivate, which CLAP puts on the main thread,
        // unlike stop_processing.
        AudioThread audioThread;
        plugin->stop_processing(plugin);
    }
    plugin->deactivate(plugin);
    active = false;
}

clap_process_status ClapRig::process(std::uint32_t frames, const InputEvents& events,
                                     const clap_event_transport_t* transport) {
    float* inputs[2] = {input(0), input(1)};
    float* outputs[2] = {output(0), output(1)};
    // Fields in order: 32-bit channels, no 64-bit ones, two channels, no latency, no channel
    // marked constant.
    clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
    return process(frames, in, out, events, transport);
}

clap_process_status ClapRig::process(std::uint32_t frames, const InputEvents& events,
                                     const clap_event_transport_t* transport,
                                     float* const sideChain[2], std::uint64_t constants) {
    float* inputs[2] = {input(0), input(1)};
    // The record wants a mutable array of pointers, which the const parameter cannot give, hence
    // the copy.
    float* sides[2] = {sideChain[0], sideChain[1]};
    float* outputs[2] = {output(0), output(1)};
    // Bit c of the mask speaks for channel c: constants = 3 marks both side-chain channels.
    clap_audio_buffer_t in[2] = {{inputs, nullptr, 2, 0, 0}, {sides, nullptr, 2, 0, constants}};
    clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
    return processOn(frames, in, 2, out, events, transport);
}

clap_process_status ClapRig::process(std::uint32_t frames, clap_audio_buffer_t& in,
                                     clap_audio_buffer_t& out, const InputEvents& events,
                                     const clap_event_transport_t* transport) {
    return processOn(frames, &in, 1, out, events, transport);
}

clap_process_status ClapRig::processOn(std::uint32_t frames, clap_audio_buffer_t* in,
                                       std::uint32_t inputs, clap_audio_buffer_t& out,
                                       const InputEvents& events,
                                       const clap_event_transport_t* transport) {
    clap_process_t call{};
    // -1 tells the plug-in that no steady time is available.
    call.steady_time = -1;
    call.frames_count = frames;
    call.transport = transport;
    call.audio_inputs = in;
    call.audio_outputs = &out;
    call.audio_inputs_count = inputs;
    call.audio_outputs_count = 1;
    call.in_events = events.list();
    call.out_events = pushed.list();
    return process(call);
}

clap_process_status ClapRig::process(const clap_process_t& call) {
    AudioThread audioThread;
    return plugin->process(plugin, &call);
}

void ClapRig::flush(const InputEvents& events) {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    params->flush(plugin, events.list(), pushed.list());
}

double ClapRig::value(clap_id param) {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    // -1.0 also reports a parameter the plug-in refuses to read.
    double value = -1.0;
    return params->get_value(plugin, param, &value) ? value : -1.0;
}

std::string ClapRig::text(clap_id param, double value) {
    const auto* params = extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    char text[CLAP_NAME_SIZE] = {};
    return params->value_to_text(plugin, param, value, text, sizeof text) ? text : "(none)";
}

namespace {

struct Sink {
    std::vector<std::uint8_t> bytes;
    std::size_t piece;
};

struct Source {
    const std::vector<std::uint8_t>& bytes;
    std::size_t piece;
    std::size_t at = 0;
};

}  // namespace

std::vector<std::uint8_t> ClapRig::saveState(std::size_t piece) {
    Sink sink{{}, piece};
    const clap_ostream_t stream{&sink,
                                [](const clap_ostream_t* s, const void* data, std::uint64_t size) {
                                    auto* to = static_cast<Sink*>(s->ctx);
                                    // A write of 10 bytes with a piece of 7 takes 7; the plug-in
                                    // must call again for the other 3.
                                    const std::size_t n = std::min<std::size_t>(size, to->piece);
                                    const auto* bytes = static_cast<const std::uint8_t*>(data);
                                    to->bytes.insert(to->bytes.end(), bytes, bytes + n);
                                    return static_cast<std::int64_t>(n);
                                }};
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    // A failed save drops what was already written, so an empty vector means failure.
    return state->save(plugin, &stream) ? sink.bytes : std::vector<std::uint8_t>{};
}

bool ClapRig::loadState(const std::vector<std::uint8_t>& bytes, std::size_t piece) {
    Source source{bytes, piece};
    const clap_istream_t stream{
        &source, [](const clap_istream_t* s, void* data, std::uint64_t size) {
            auto* from = static_cast<Source*>(s->ctx);
            // Nine bytes in pieces of 5 arrive as 5, 4, then 0, which is how a CLAP stream tells
            // its end.
            const std::size_t n =
                std::min<std::size_t>({size, from->piece, from->bytes.size() - from->at});
            // An empty vector's data() may be null, which memcpy must not be given even for no
            // bytes.
            if (n > 0) std::memcpy(data, from->bytes.data() + from->at, n);
            from->at += n;
            return static_cast<std::int64_t>(n);
        }};
    const auto* state = extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    return state->load(plugin, &stream);
}
