// CLAP's state extension and the byte streams it reads and writes; either may move fewer bytes
// than asked.
#pragma once

#include <cstdint>

struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_istream {
    void* ctx;
    // The bytes read; 0 at the end, -1 on error.
    std::int64_t (*read)(const clap_istream* stream, void* buffer, std::uint64_t size);
};
using clap_istream_t = clap_istream;

struct clap_ostream {
    void* ctx;
    // The bytes written, or -1 on error.
    std::int64_t (*write)(const clap_ostream* stream, const void* buffer, std::uint64_t size);
};
using clap_ostream_t = clap_ostream;

struct clap_plugin_state {
    bool (*save)(const clap_plugin* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin* plugin, const clap_istream_t* stream);
};
using clap_plugin_state_t = clap_plugin_state;

struct clap_host_state {
    void (*mark_dirty)(const clap_host* host);
};
using clap_host_state_t = clap_host_state;

static_assert(sizeof(clap_istream_t) == 16 && sizeof(clap_ostream_t) == 16);
static_assert(sizeof(clap_plugin_state_t) == 16 && sizeof(clap_host_state_t) == 8);
