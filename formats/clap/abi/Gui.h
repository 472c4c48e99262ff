// CLAP's gui extension: the window the host embeds the plug-in's view in, the plug-in's table and
// the host's.
#pragma once

#include <cstddef>
#include <cstdint>

// Declares the two tables through which host and plug-in agree on a view and its size. The host
// picks a window API, calls create, sizes the view, passes its own window to set_parent and calls
// show; destroy frees what create made. In the other direction the plug-in asks through
// clap_host_gui, for instance for a new size. Entries are reached by their offset, so the order of
// the members is part of the interface.
struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";

struct clap_window {
    // Names the union member in use, and has to be compared as text, not by address: "x11" selects
    // x11, "win32" selects win32.
    const char* api;
    union {
        void* cocoa;
        void* uikit;
        unsigned long x11;  // an XID; 4 bytes on Windows, where it is never used
        void* win32;        // an HWND
        void* ptr;
    };
};
using clap_window_t = clap_window;

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};
using clap_gui_resize_hints_t = clap_gui_resize_hints;

struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin* plugin);
    bool (*set_scale)(const clap_plugin* plugin, double scale);
    bool (*get_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const clap_plugin* plugin);
    bool (*get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints_t* hints);
    // Both pointers are read and written: the proposed size goes in, and a size the view can take
    // comes out.
    bool (*adjust_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const clap_plugin* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin* plugin, const char* title);
    bool (*show)(const clap_plugin* plugin);
    bool (*hide)(const clap_plugin* plugin);
};
using clap_plugin_gui_t = clap_plugin_gui;

struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host* host);
    bool (*request_resize)(const clap_host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const clap_host* host);
    bool (*request_hide)(const clap_host* host);
    void (*closed)(const clap_host* host, bool was_destroyed);
};
using clap_host_gui_t = clap_host_gui;

static_assert(sizeof(clap_window_t) == 16);
static_assert(sizeof(clap_gui_resize_hints_t) == 12 &&
              offsetof(clap_gui_resize_hints_t, aspect_ratio_width) == 4);
// With 8-byte pointers set_parent, the eleventh entry, lies at 10 * 8 = 80, and fifteen entries
// make 120.
static_assert(sizeof(clap_plugin_gui_t) == 120 && offsetof(clap_plugin_gui_t, set_parent) == 80 &&
              offsetof(clap_plugin_gui_t, hide) == 112);
static_assert(sizeof(clap_host_gui_t) == 40);
