// CLAP's host and plug-in records: what each side fills in for the other.
#pragma once

#include <cstddef>

#include "formats/clap/abi/Version.h"

// Holds the two records through which host and plug-in reach each other. The host calls init once,
// then activate, start_processing and process, and winds down with stop_processing, deactivate and
// destroy. Functions take their own record as first argument, and its owner finds its object again
// through host_data or plugin_data. Further tables come from get_extension by id, and a
// request_callback is answered by a later on_main_thread.
struct clap_plugin_descriptor;
struct clap_process;

struct clap_host {
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    void (*request_restart)(const clap_host* host);
    void (*request_process)(const clap_host* host);
    void (*request_callback)(const clap_host* host);
};
using clap_host_t = clap_host;

using clap_process_status = std::int32_t;

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin* plugin);
    void (*destroy)(const clap_plugin* plugin);
    bool (*activate)(const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin* plugin);
    bool (*start_processing)(const clap_plugin* plugin);
    void (*stop_processing)(const clap_plugin* plugin);
    void (*reset)(const clap_plugin* plugin);
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    void (*on_main_thread)(const clap_plugin* plugin);
};
using clap_plugin_t = clap_plugin;

// The 12-byte version is padded to 16, and the five pointers from host_data to version bring
// get_extension to 16 + 5 * 8 = 56.
static_assert(sizeof(clap_host_t) == 88 && offsetof(clap_host_t, get_extension) == 56 &&
              offsetof(clap_host_t, request_callback) == 80);
static_assert(sizeof(clap_plugin_t) == 96 && offsetof(clap_plugin_t, init) == 16 &&
              offsetof(clap_plugin_t, process) == 72 &&
              offsetof(clap_plugin_t, on_main_thread) == 88);
