// CLAP's latency extension: the delay the plug-in adds, in samples.
#pragma once

#include <cstdint>

struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency {
    std::uint32_t (*get)(const clap_plugin* plugin);
};
using clap_plugin_latency_t = clap_plugin_latency;

struct clap_host_latency {
    void (*changed)(const clap_host* host);
};
using clap_host_latency_t = clap_host_latency;

static_assert(sizeof(clap_plugin_latency_t) == 8 && sizeof(clap_host_latency_t) == 8);
