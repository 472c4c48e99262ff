// One instance of the plug-in driven by our host: made through the factory and initialised, its
// extensions at hand, blocks processed on buffers of ours (as the audio thread), its state saved
// into bytes and loaded from them, destroyed at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/clap/abi/Params.h"
#include "formats/clap/abi/Process.h"
#include "tests/formats/clap/ClapEvents.h"
#include "tests/formats/clap/ClapHost.h"

class ClapRig {
public:
    static constexpr std::uint32_t kMaxBlock = 4096;
    static constexpr double kRate = 44100.0;

    explicit ClapRig(bool hostExtensions = true);
    ~ClapRig();

    ClapRig(const ClapRig&) = delete;
    ClapRig& operator=(const ClapRig&) = delete;

    bool ready() const { return plugin != nullptr; }
    const clap_plugin_t* instance() const { return plugin; }
    ClapHost& host() { return *clapHost; }
    template <typename Extension>
    const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->get_extension(plugin, id));
    }

    bool activate(double rate = kRate, std::uint32_t maxFrames = kMaxBlock);
    void deactivate();

    float* input(int channel) { return audio[channel].data(); }
    float* output(int channel) { return audio[2 + channel].data(); }
    // One block on the rig's buffers, as the audio thread; what the plug-in pushes lands in
    // outputEvents().
    clap_process_status process(std::uint32_t frames, const InputEvents& events,
                                const clap_event_transport_t* transport = nullptr);
    // The same with a second input, the side-chain, on these two channels, the channels whose
    // bits are set marked constant.
    clap_process_status process(std::uint32_t frames, const InputEvents& events,
                                const clap_event_transport_t* transport, float* const sideChain[2],
                                std::uint64_t constants = 0);
    // The same on audio buffers of the caller's, whose records the plug-in may write back into.
    clap_process_status process(std::uint32_t frames, clap_audio_buffer_t& in,
                                clap_audio_buffer_t& out, const InputEvents& events,
                                const clap_event_transport_t* transport = nullptr);
    // The same with the host's record of the call as given: buffers, counts, lists.
    clap_process_status process(const clap_process_t& call);
    OutputEvents& outputEvents() { return pushed; }

    // Main thread while inactive.
    void flush(const InputEvents& events);

    double value(clap_id param);
    std::string text(clap_id param, double value);

    // The state, written and read in pieces of at most `piece` bytes, as hosts' streams may.
    std::vector<std::uint8_t> saveState(std::size_t piece = 1 << 20);
    bool loadState(const std::vector<std::uint8_t>& bytes, std::size_t piece = 1 << 20);

private:
    clap_process_status processOn(std::uint32_t frames, clap_audio_buffer_t* in,
                                  std::uint32_t inputs, clap_audio_buffer_t& out,
                                  const InputEvents& events,
                                  const clap_event_transport_t* transport);

    std::unique_ptr<ClapHost> clapHost;
    const clap_plugin_t* plugin = nullptr;
    bool active = false;
    std::vector<float> audio[4];  // modulator left and right, output left and right
    OutputEvents pushed;
};
