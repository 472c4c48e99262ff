// The host's extensions the instrument calls, fetched once at init; any of them may be missing
// (a scanner's host offers none), and so may any of their functions.
#pragma once

#include "formats/clap/abi/Params.h"
#include "formats/clap/abi/Plugin.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/PresetLoad.h"
#include "formats/clap/abi/State.h"
#include "formats/clap/abi/TimerSupport.h"

class HostExtensions {
public:
    // Main thread.
    void fetch(const clap_host_t* host);

    // Any thread but the audio thread: the host is to flush our edits soon.
    void requestFlush() const;
    // Main thread, each of them.
    void rescanValues() const;
    void markDirty() const;
    void presetLoaded(std::uint32_t kind, const char* location, const char* key) const;
    void presetFailed(std::uint32_t kind, const char* location, const char* key,
                      const char* message) const;
    bool hasTimers() const;
    bool registerTimer(std::uint32_t periodMs, clap_id& id) const;
    void unregisterTimer(clap_id id) const;
    bool registerFd(int fd) const;
    void unregisterFd(int fd) const;

private:
    const clap_host_t* host = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_state_t* state = nullptr;
    const clap_host_preset_load_t* presetLoad = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_posix_fd_support_t* fds = nullptr;
};
