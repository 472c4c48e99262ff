// One CLAP process call: the block's audio buffers, its transport and its event lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/clap/abi/Plugin.h"

// Carries one block between host and plug-in: clap_process points at the host's buffers and lists,
// the plug-in writes audio_outputs and pushes to out_events, and the returned status tells the
// host whether to keep calling. The pointers serve for the duration of the call.
struct clap_event_transport;
struct clap_input_events;
struct clap_output_events;

inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;
inline constexpr clap_process_status CLAP_PROCESS_TAIL = 3;
inline constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;

struct clap_audio_buffer {
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // One bit a channel, set when all its samples in the block are equal: 5 marks channels 0 and
    // 2.
    std::uint64_t constant_mask;
};
using clap_audio_buffer_t = clap_audio_buffer;

struct clap_process {
    std::int64_t steady_time;
    std::uint32_t frames_count;
    const clap_event_transport* transport;  // the state at frame 0; null: free running
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};
using clap_process_t = clap_process;

static_assert(sizeof(clap_audio_buffer_t) == 32 &&
              offsetof(clap_audio_buffer_t, channel_count) == 16 &&
              offsetof(clap_audio_buffer_t, constant_mask) == 24);
// frames_count ends at 12, so 4 bytes of padding put transport at 16.
static_assert(sizeof(clap_process_t) == 64 && offsetof(clap_process_t, transport) == 16 &&
              offsetof(clap_process_t, audio_inputs_count) == 40 &&
              offsetof(clap_process_t, in_events) == 48 &&
              offsetof(clap_process_t, out_events) == 56);
