// CLAP's render extension: whether the host renders in real time or offline.
#pragma once

#include <cstdint>

struct clap_plugin;

inline constexpr char CLAP_EXT_RENDER[] = "clap.render";

using clap_plugin_render_mode = std::int32_t;
inline constexpr clap_plugin_render_mode CLAP_RENDER_REALTIME = 0;
inline constexpr clap_plugin_render_mode CLAP_RENDER_OFFLINE = 1;

struct clap_plugin_render {
    bool (*has_hard_realtime_requirement)(const clap_plugin* plugin);
    bool (*set)(const clap_plugin* plugin, clap_plugin_render_mode mode);
};
using clap_plugin_render_t = clap_plugin_render;

static_assert(sizeof(clap_plugin_render_t) == 16);
