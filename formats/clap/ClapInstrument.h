// One CLAP plug-in instance: the engine made by the VST entry point and driven through its binary
// interface, as a VST host drives it. A process call is cut where parameter values, program
// changes and transport events fall, and each stretch reaches the engine as a VST host's block:
// its MIDI (CLAP's notes turned into MIDI, and MIDI as it came) at their frames, the transport as
// its time, then its audio. The editor's edits and the engine's own automation (mapped MIDI
// controllers) go back to the host as parameter events. Nothing on the audio path allocates or
// locks.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/clap/ClapEditor.h"
#include "formats/clap/EditQueue.h"
#include "formats/clap/EventDecoder.h"
#include "formats/clap/FactoryPresets.h"
#include "formats/clap/HeldKeys.h"
#include "formats/clap/HostExtensions.h"
#include "formats/clap/ClapParameters.h"
#include "formats/clap/TransportTime.h"
#include "formats/clap/abi/Entry.h"
#include "formats/clap/abi/Plugin.h"
#include "formats/clap/abi/Process.h"
#include "formats/clap/abi/State.h"
#include "formats/common/EngineEntry.h"
#include "formats/common/EngineLatency.h"
#include "formats/common/HostCallback.h"
#include "formats/common/StretchRunner.h"
#include "formats/common/FixedEventList.h"

class ClapInstrument final : private HostCallback {
public:
    static constexpr std::uint32_t kLatencyFrames = kEngineLatencyFrames;
    // The events read from one list at most: a host that counts billions is not waited for.
    static constexpr std::uint32_t kMaxEventsRead = 1u << 16;
    // The longest block run on buffers of ours, where the host gives none.
    static constexpr std::uint32_t kMaxSpareFrames = 8192;

    // Null when the engine cannot be made. Calls nothing of the host's.
    static ClapInstrument* create(const clap_host_t* host,
                                  const clap_plugin_descriptor_t* descriptor);
    static ClapInstrument& of(const clap_plugin_t* plugin) {
        return *static_cast<ClapInstrument*>(plugin->plugin_data);
    }
    const clap_plugin_t* plugin() const { return &record; }

    ClapInstrument(const ClapInstrument&) = delete;
    ClapInstrument& operator=(const ClapInstrument&) = delete;

    // Main thread.
    bool init();
    void destroy();  // deletes this
    bool activate(double sampleRate, std::uint32_t maxFrames);
    void deactivate();

    // Audio thread.
    void reset();
    clap_process_status process(const clap_process_t& process);
    // The audio thread while active, else the main thread.
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // Main thread.
    const ClapParameters& parameters() const { return face; }
    bool parameterValue(clap_id id, double& value) const;
    bool saveState(const clap_ostream_t* stream) const;
    bool loadState(const clap_istream_t* stream);
    bool loadPreset(std::uint32_t kind, const char* location, const char* key);
    ClapEditor& editor() { return *gui; }

private:
    // The block being processed, on the audio thread.
    struct Block {
        std::uint32_t from = 0;  // where the stretch not yet run begins
        const clap_output_events_t* out = nullptr;
        const VstTimeInfo* time = nullptr;  // the engine's time in the stretch being run
    };

    ClapInstrument(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    const VstTimeInfo* timeNow() override { return block.time; }
    VstIntPtr automated(VstInt32 index, float value) override;
    VstIntPtr editBegun(VstInt32 index) override;
    VstIntPtr editEnded(VstInt32 index) override;
    void reportEdit(std::uint16_t type, VstInt32 index, float value);

    std::uint32_t connectBuffers(const clap_process_t& process);
    void connectSideChain(const clap_audio_buffer_t& bus);
    void read(const clap_input_events_t* in, std::uint32_t frames);
    void readListed(const clap_input_events_t& in, std::uint32_t listed, std::uint32_t frames);
    void apply(const DecodedEvent& event, std::uint32_t frame);
    // A note-off for the key at the frame of the block.
    void letGo(std::uint32_t frame, int key);
    void runUntil(std::uint32_t frame);
    void setParameter(clap_id id, double clapValue);

    void pushEdits(const clap_output_events_t* out) {
        if (edits.waiting()) pushWaitingEdits(out);
    }
    void pushWaitingEdits(const clap_output_events_t* out);
    void pushValue(std::uint32_t time, int index, std::uint32_t flags);
    static void push(const clap_output_events_t* out, const clap_event_header_t& event);

    clap_plugin_t record;
    const clap_host_t* host;
    HostExtensions hostExtensions;
    std::unique_ptr<EngineInstance> engine;
    ClapParameters face;
    FactoryPresets presets;
    std::unique_ptr<ClapEditor> gui;
    EditQueue edits;
    TransportTime transport;
    FixedEventList midi;
    HeldKeys heldKeys;
    Block block;
    bool active = false;
    bool resetPending = false;
    // Silence for a missing input, room for outputs the host does not give, and the modulator
    // mixed with the side-chain.
    StretchRunner runner;
};
