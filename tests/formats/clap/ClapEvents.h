// Event lists as a CLAP host hands them over and takes them back: input events packed into one
// buffer (at 8-byte boundaries, or at 4 as Qtractor packs them), and the plug-in's output events
// recorded in storage reserved beforehand, so a process call they serve allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/clap/abi/Events.h"

class InputEvents {
public:
    explicit InputEvents(std::size_t alignment = 8);

    InputEvents(const InputEvents&) = delete;
    InputEvents& operator=(const InputEvents&) = delete;

    void clear();
    // A copy of `size` bytes; the header's size field is the caller's.
    void add(const void* event, std::size_t size);
    template <typename Event>
    void add(const Event& event) {
        add(&event, sizeof event);
    }
    // The count the list reports from now on, whatever it holds (a hostile host's).
    void claimCount(std::uint32_t count) { claimed = count; }

    const clap_input_events_t* list() const { return &record; }
    std::uint32_t held() const { return static_cast<std::uint32_t>(offsets.size()); }

private:
    static std::uint32_t sizeOf(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, std::uint32_t index);

    std::size_t alignment;
    std::vector<std::uint64_t> storage;  // 8-byte aligned, grown only when full
    std::size_t used = 0;
    std::vector<std::size_t> offsets;
    std::int64_t claimed = -1;
    clap_input_events_t record;
};

// What one output event said.
struct PushedEvent {
    std::uint16_t type;
    std::uint32_t time;
    std::uint32_t flags;
    clap_id param;
    double value;  // of a parameter value
};

class OutputEvents {
public:
    // Room for this many events; beyond it try_push answers false.
    explicit OutputEvents(std::size_t capacity = 8192);

    OutputEvents(const OutputEvents&) = delete;
    OutputEvents& operator=(const OutputEvents&) = delete;

    void clear() { pushed.clear(); }
    const clap_output_events_t* list() const { return &record; }
    const std::vector<PushedEvent>& events() const { return pushed; }
    // Never earlier than the event before, as the interface asks.
    bool inTimeOrder() const;

private:
    static bool tryPush(const clap_output_events_t* list, const clap_event_header_t* event);

    std::size_t capacity;
    std::vector<PushedEvent> pushed;
    clap_output_events_t record;
};

clap_event_note_t noteEvent(std::uint16_t type, std::uint32_t time, int key, double velocity,
                            int channel = 0);
clap_event_midi_t midiEvent(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                            std::uint8_t data2);
clap_event_param_value_t paramEvent(std::uint32_t time, clap_id param, double value);
// A rolling transport at this tempo and quarter-note position, with a 4/4 bar.
clap_event_transport_t transportEvent(std::uint32_t time, double bpm, double beats);
