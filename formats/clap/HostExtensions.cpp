// Every call checks the function is there: hosts fill their tables as they please.
#include "formats/clap/HostExtensions.h"

namespace {

// Looks up the host's extension tables by id and wraps each call so that a missing table or
// function turns it into nothing or false. fetch stores the host and the tables, and the other
// methods rely on those pointers; before it has run they are all null and every call is a quiet
// no-op. The pointers belong to the host and are never freed here.
template <typename Extension>
const Extension* extension(const clap_host_t* host, const char* id) {
    return host && host->get_extension
               ? static_cast<const Extension*>(host->get_extension(host, id))
               : nullptr;
}

}  // namespace

void HostExtensions::fetch(const clap_host_t* clapHost) {
    host = clapHost;
    params = extension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
    state = extension<clap_host_state_t>(host, CLAP_EXT_STATE);
    presetLoad = extension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD);
    // The older id is asked for only when the host does not know the current one.
    if (!presetLoad)
        presetLoad = extension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
    timers = extension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
    fds = extension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
}

void HostExtensions::requestFlush() const {
    if (params && params->request_flush) params->request_flush(host);
}

void HostExtensions::rescanValues() const {
    if (params && params->rescan) params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
}

void HostExtensions::markDirty() const {
    if (state && state->mark_dirty) state->mark_dirty(host);
}

void HostExtensions::presetLoaded(std::uint32_t kind, const char* location, const char* key) const {
    if (presetLoad && presetLoad->loaded) presetLoad->loaded(host, kind, location, key);
}

void HostExtensions::presetFailed(std::uint32_t kind, const char* location, const char* key,
                                  const char* message) const {
    // The 0 is the system error number, as the failure is told by the message alone.
    if (presetLoad && presetLoad->on_error)
        presetLoad->on_error(host, kind, location, key, 0, message);
}

bool HostExtensions::hasTimers() const {
    // Both functions must be there, so that no timer is started that could not be stopped again.
    return timers && timers->register_timer && timers->unregister_timer;
}

bool HostExtensions::registerTimer(std::uint32_t periodMs, clap_id& id) const {
    // Set before the call, so the id reads as invalid when there are no timers to register with.
    id = CLAP_INVALID_ID;
    return hasTimers() && timers->register_timer(host, periodMs, &id);
}

void HostExtensions::unregisterTimer(clap_id id) const {
    if (hasTimers()) timers->unregister_timer(host, id);
}

bool HostExtensions::registerFd(int fd) const {
    // A descriptor is handed over only if the host can also let go of it, and it is watched for
    // reading alone.
    return fds && fds->register_fd && fds->unregister_fd &&
           fds->register_fd(host, fd, CLAP_POSIX_FD_READ);
}

void HostExtensions::unregisterFd(int fd) const {
    if (fds && fds->unregister_fd) fds->unregister_fd(host, fd);
}
