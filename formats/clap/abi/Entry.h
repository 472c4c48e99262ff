// CLAP's entry point (a data symbol, clap_entry), the plug-in factory and the descriptor.
#pragma once

#include <cstddef>

#include "formats/clap/abi/Version.h"

// Declares the structs through which a host gets from the loaded module to an instance. It calls
// init on the entry, asks get_factory for the factory by its id, reads the descriptors by index,
// and passes a descriptor's id to create_plugin.
struct clap_host;
struct clap_plugin;

struct clap_plugin_entry {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    // Untyped, since the id decides which struct the pointer leads to; the host casts it.
    const void* (*get_factory)(const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;

inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;  // ends with a null
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;

struct clap_plugin_factory {
    std::uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                             std::uint32_t index);
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;

inline constexpr char CLAP_PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
inline constexpr char CLAP_PLUGIN_FEATURE_SYNTHESIZER[] = "synthesizer";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// The version's three 32-bit words take 12 bytes, padded to 16 before the first pointer; three
// pointers of 8 bytes make 40. The sizes hold for 64-bit builds only, and others stop here.
static_assert(sizeof(clap_plugin_entry_t) == 40 && offsetof(clap_plugin_entry_t, init) == 16 &&
              offsetof(clap_plugin_entry_t, get_factory) == 32);
static_assert(sizeof(clap_plugin_factory_t) == 24);
// Nine pointers after the 16 bytes of version make 88; version is the seventh, at 16 + 6 * 8 = 64.
static_assert(sizeof(clap_plugin_descriptor_t) == 88 &&
              offsetof(clap_plugin_descriptor_t, id) == 16 &&
              offsetof(clap_plugin_descriptor_t, version) == 64 &&
              offsetof(clap_plugin_descriptor_t, features) == 80);
