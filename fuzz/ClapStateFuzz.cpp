// Hostile CLAP state streams: whatever the bytes, and however few of them the stream hands over
// at a time, loading never reads past them, never crashes, leaves every parameter a finite value
// in its range and the instance playing finite samples. A state that loads saves as one that
// loads again and saves the same bytes.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/clap/abi/Entry.h"
#include "formats/clap/abi/Params.h"
#include "formats/clap/abi/Plugin.h"
#include "formats/clap/abi/Process.h"
#include "formats/clap/abi/State.h"

namespace {

// One block size used three ways: the most frames activate() promises, the length of each channel
// buffer, and the frames asked of each process call. A process call longer than the activation
// promise would break the CLAP contract.
constexpr std::uint32_t kFrames = 64;

// Lives as long as the process, since the plug-in may keep this pointer for its whole life. It
// offers no extensions, and its three request callbacks do nothing.
const clap_host_t kHost = {{1, 2, 10},
                           nullptr,
                           "clap_state_fuzz",
                           "",
                           "",
                           "1",
                           [](const clap_host_t*, const char*) -> const void* { return nullptr; },
                           [](const clap_host_t*) {},
                           [](const clap_host_t*) {},
                           [](const clap_host_t*) {}};

// Made on the first call and kept for the whole run, so each input meets the parameters left by
// the one before. A failure anywhere in the setup aborts.
const clap_plugin_t* instance() {
    static const clap_plugin_t* const plugin = [] {
        // RTLD_NOW resolves every symbol here, so a missing one fails the load instead of stopping
        // a later call.
        void* module = dlopen(MARLUNE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        const auto* entry =
            module ? static_cast<const clap_plugin_entry_t*>(dlsym(module, "clap_entry")) : nullptr;
        // CLAP wants the entry initialised before any factory is asked for.
        if (!entry || !entry->init(MARLUNE_CLAP_PATH)) std::abort();
        const auto* factory =
            static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
        const clap_plugin_t* made =
            factory->create_plugin(factory, &kHost, factory->get_plugin_descriptor(factory, 0)->id);
        // The order is fixed by CLAP: init before activate, and activate before process. The block
        // range given here is 1 to kFrames.
        if (!made || !made->init(made) || !made->activate(made, 44100.0, 1, kFrames)) std::abort();
        return made;
    }();
    return plugin;
}

// Refers to the caller's bytes without copying them, so they must outlive the load. The position
// never passes the end, which keeps the subtraction in the reader from wrapping.
struct Source {
    const std::vector<std::uint8_t>& bytes;
    std::size_t piece;
    std::size_t at = 0;
};

bool load(const clap_plugin_state_t& state, const std::vector<std::uint8_t>& bytes,
          std::size_t piece) {
    Source source{bytes, piece};
    const clap_istream_t stream{&source,
                                [](const clap_istream_t* s, void* data, std::uint64_t size) {
                                    auto* from = static_cast<Source*>(s->ctx);
                                    // The smallest of what is left, the piece and the request. Ten
                                    // bytes with a piece of 4 and requests of 8 come as 4, 4, 2
                                    // and then 0, which CLAP reads as the end of the stream.
                                    std::size_t n = from->bytes.size() - from->at;
                                    if (n > from->piece) n = from->piece;
                                    if (n > size) n = static_cast<std::size_t>(size);
                                    // An empty vector may give a null data pointer, which memcpy
                                    // must not get even for zero bytes.
                                    if (n > 0) std::memcpy(data, from->bytes.data() + from->at, n);
                                    from->at += n;
                                    return static_cast<std::int64_t>(n);
                                }};
    return state.load(instance(), &stream);
}

// Takes every write whole, so a save that answers false is the plug-in's own refusal and aborts.
std::vector<std::uint8_t> save(const clap_plugin_state_t& state) {
    std::vector<std::uint8_t> bytes;
    const clap_ostream_t stream{&bytes,
                                [](const clap_ostream_t* s, const void* data, std::uint64_t size) {
                                    auto* to = static_cast<std::vector<std::uint8_t>*>(s->ctx);
                                    const auto* from = static_cast<const std::uint8_t*>(data);
                                    to->insert(to->end(), from, from + size);
                                    return static_cast<std::int64_t>(size);
                                }};
    if (!state.save(instance(), &stream)) std::abort();
    return bytes;
}

void checkParameters() {
    const auto* params = static_cast<const clap_plugin_params_t*>(
        instance()->get_extension(instance(), CLAP_EXT_PARAMS));
    for (std::uint32_t i = 0; i < params->count(instance()); ++i) {
        clap_param_info_t info{};
        double value = 0.0;
        // The range test is negated so that NaN, for which both comparisons are false, aborts too.
        if (!params->get_info(instance(), i, &info) ||
            !params->get_value(instance(), info.id, &value) ||
            !(value >= info.min_value && value <= info.max_value))
            std::abort();
    }
}

// Channels 0 and 1 are the inputs, zero at the start because the array is static; 2 and 3 are the
// outputs.
void checkPlaying() {
    static float channels[4][kFrames];
    float* inputs[2] = {channels[0], channels[1]};
    float* outputs[2] = {channels[2], channels[3]};
    clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
    // A steady time of -1 means none is available, and a null transport means a free-running host.
    const clap_process_t call{-1, kFrames, nullptr, &in, &out, 1, 1, nullptr, nullptr};
    instance()->process(instance(), &call);
    for (int c = 2; c < 4; ++c)
        for (const float sample : channels[c])
            if (!std::isfinite(sample)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto* state = static_cast<const clap_plugin_state_t*>(
        instance()->get_extension(instance(), CLAP_EXT_STATE));
    // The first byte is how many bytes a read hands over (0: all of them); the rest is the
    // stream, in an exact-size copy so the sanitizer sees any read past it.
    const std::size_t piece = data[0] == 0 ? size : data[0];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const bool loaded = load(*state, bytes, piece);
    // Checked whether or not the load succeeded: a refused state must leave the instance usable
    // too.
    checkParameters();
    checkPlaying();
    if (loaded) {
        const std::vector<std::uint8_t> saved = save(*state);
        // Compared with the first save, not with the input, which may be a different spelling of
        // the same state. Reading one byte at a time also covers the shortest reads.
        if (!load(*state, saved, 1) || save(*state) != saved) std::abort();
    }
    return 0;
}
