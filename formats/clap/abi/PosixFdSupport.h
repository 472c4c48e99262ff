// CLAP's posix-fd-support extension: the host's main loop watches a file descriptor for us.
#pragma once

#include <cstdint>

// Lets the plug-in hand a descriptor to the host's loop: register_fd names the events wanted,
// modify_fd replaces that set, and on_fd then reports the ones that occurred.
struct clap_plugin;
struct clap_host;

inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

using clap_posix_fd_flags = std::uint32_t;
inline constexpr clap_posix_fd_flags CLAP_POSIX_FD_READ = 1u << 0;
inline constexpr clap_posix_fd_flags CLAP_POSIX_FD_WRITE = 1u << 1;
inline constexpr clap_posix_fd_flags CLAP_POSIX_FD_ERROR = 1u << 2;

struct clap_plugin_posix_fd_support {
    // Level-triggered.
    void (*on_fd)(const clap_plugin* plugin, int fd, clap_posix_fd_flags flags);
};
using clap_plugin_posix_fd_support_t = clap_plugin_posix_fd_support;

struct clap_host_posix_fd_support {
    bool (*register_fd)(const clap_host* host, int fd, clap_posix_fd_flags flags);
    bool (*modify_fd)(const clap_host* host, int fd, clap_posix_fd_flags flags);
    // Has to come before the descriptor is closed, since the system can reuse the number and the
    // host would then watch something else.
    bool (*unregister_fd)(const clap_host* host, int fd);
};
using clap_host_posix_fd_support_t = clap_host_posix_fd_support;

static_assert(sizeof(clap_plugin_posix_fd_support_t) == 8 &&
              sizeof(clap_host_posix_fd_support_t) == 24);
