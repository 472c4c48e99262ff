// CLAP's timer-support extension: periodic calls on the main thread, registered with the host.
#pragma once

#include <cstdint>

#include "formats/clap/abi/Version.h"

// Gives the plug-in periodic calls: register_timer writes the new timer's id through timer_id,
// on_timer receives that id so that several timers can be told apart, and unregister_timer takes
// it to stop the calls.
struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support {
    void (*on_timer)(const clap_plugin* plugin, clap_id timer_id);
};
using clap_plugin_timer_support_t = clap_plugin_timer_support;

struct clap_host_timer_support {
    bool (*register_timer)(const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host* host, clap_id timer_id);
};
using clap_host_timer_support_t = clap_host_timer_support;

static_assert(sizeof(clap_plugin_timer_support_t) == 8 && sizeof(clap_host_timer_support_t) == 16);
