// CLAP's params extension: the parameter record, the plug-in's table and the host's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/clap/abi/Events.h"

// Describes the plug-in's parameters to the host and carries changes both ways. The host walks
// get_info by index from 0 to count - 1, and from then on names a parameter by the id it found
// there. Values travel as events, in a process call or, when none is running, through flush with
// the same two list types. The plug-in announces other changes through clap_host_params.
struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

inline constexpr std::uint32_t CLAP_PARAM_IS_STEPPED = 1u << 0;  // integer values, truncated
inline constexpr std::uint32_t CLAP_PARAM_IS_PERIODIC = 1u << 1;
inline constexpr std::uint32_t CLAP_PARAM_IS_HIDDEN = 1u << 2;
inline constexpr std::uint32_t CLAP_PARAM_IS_READONLY = 1u << 3;
inline constexpr std::uint32_t CLAP_PARAM_IS_BYPASS = 1u << 4;
inline constexpr std::uint32_t CLAP_PARAM_IS_AUTOMATABLE = 1u << 5;
// CLAP gives bits 6 to 9 and 11 to 14 to the per-note, per-key, per-channel and per-port variants,
// so the gaps must stay.
inline constexpr std::uint32_t CLAP_PARAM_IS_MODULATABLE = 1u << 10;
inline constexpr std::uint32_t CLAP_PARAM_REQUIRES_PROCESS = 1u << 15;
inline constexpr std::uint32_t CLAP_PARAM_IS_ENUM = 1u << 16;  // stepped, every value named

struct clap_param_info {
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};
using clap_param_info_t = clap_param_info;

struct clap_plugin_params {
    std::uint32_t (*count)(const clap_plugin* plugin);
    bool (*get_info)(const clap_plugin* plugin, std::uint32_t param_index,
                     clap_param_info_t* param_info);
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    // The text goes into the caller's buffer, whose capacity counts the terminating zero: 8 leaves
    // room for 7 characters.
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                          char* out_buffer, std::uint32_t out_buffer_capacity);
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                          double* out_value);
    void (*flush)(const clap_plugin* plugin, const clap_input_events_t* in,
                  const clap_output_events_t* out);
};
using clap_plugin_params_t = clap_plugin_params;

inline constexpr std::uint32_t CLAP_PARAM_RESCAN_VALUES = 1u << 0;
inline constexpr std::uint32_t CLAP_PARAM_RESCAN_TEXT = 1u << 1;
inline constexpr std::uint32_t CLAP_PARAM_RESCAN_INFO = 1u << 2;
// Covers changes as deep as parameters added or removed, and may be sent only while the plug-in is
// not activated.
inline constexpr std::uint32_t CLAP_PARAM_RESCAN_ALL = 1u << 3;

struct clap_host_params {
    void (*rescan)(const clap_host* host, std::uint32_t flags);
    void (*clear)(const clap_host* host, clap_id param_id, std::uint32_t flags);
    void (*request_flush)(const clap_host* host);
};
using clap_host_params_t = clap_host_params;

// module starts at 16 + 256 = 272 and min_value at 272 + 1024 = 1296, so changing either size
// constant moves everything behind it.
static_assert(sizeof(clap_param_info_t) == 1320 && offsetof(clap_param_info_t, name) == 16 &&
              offsetof(clap_param_info_t, module) == 272 &&
              offsetof(clap_param_info_t, min_value) == 1296 &&
              offsetof(clap_param_info_t, default_value) == 1312);
static_assert(sizeof(clap_plugin_params_t) == 48 && offsetof(clap_plugin_params_t, flush) == 40);
static_assert(sizeof(clap_host_params_t) == 24);
