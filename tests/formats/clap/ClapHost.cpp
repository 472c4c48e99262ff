// The host's extension tables are shared; each call finds its host through host_data.
#include "tests/formats/clap/ClapHost.h"

#ifdef _WIN32
#include <windows.h>
// The Windows test program is told the module's path on its command line.
const char* clapModulePath();
// Lets the loading code below use one name on both platforms; here it stands for a call, made anew
// at each use.
#define MARLUNE_CLAP_PATH clapModulePath()
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>

#include "formats/clap/abi/Params.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/PresetLoad.h"
#include "formats/clap/abi/State.h"
#include "formats/clap/abi/ThreadCheck.h"
#include "formats/clap/abi/TimerSupport.h"

namespace {

// Marks a role rather than a real thread: a test can play the audio thread on the thread it
// already runs on, and other threads keep their own flag.
thread_local bool onAudioThread = false;

// Null parts are given readable forms, so they can be compared as text: a null location with key
// "3" becomes "(plugin):3".
std::string presetName(const char* location, const char* key) {
    return std::string(location ? location : "(plugin)") + ":" + (key ? key : "");
}

// Takes the first entry the predicate picks out of the list; false when there is none.
template <typename List, typename Picks>
bool eraseFirst(List& list, Picks&& picks) {
    const auto found = std::find_if(list.begin(), list.end(), picks);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

// The module is loaded and initialised at the first call, once even if several threads arrive
// together. A failure is remembered as well: later calls return the same null without trying
// again.
const clap_plugin_entry_t* clapEntry() {
    static const clap_plugin_entry_t* const entry = []() -> const clap_plugin_entry_t* {
        // Kept loaded for the whole program, as a host keeps a module its instances use.
#ifdef _WIN32
        const HMODULE module = LoadLibraryA(MARLUNE_CLAP_PATH);
        if (!module) return nullptr;
        const auto* found = reinterpret_cast<const clap_plugin_entry_t*>(
            reinterpret_cast<void*>(GetProcAddress(module, "clap_entry")));
#else
        // RTLD_NOW resolves the module's symbols at once, so a missing function shows up here as a
        // failed load and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the
        // lookup of modules loaded later.
        void* module = dlopen(MARLUNE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!module) return nullptr;
        // The symbol is the entry struct itself, not a function returning it, so its address is
        // used directly.
        const auto* found = static_cast<const clap_plugin_entry_t*>(dlsym(module, "clap_entry"));
#endif
        // An entry whose init fails is treated like one that was not found, because nothing else
        // may be called on it.
        if (!found || !found->init(MARLUNE_CLAP_PATH)) return nullptr;
        return found;
    }();
    return entry;
}

const clap_plugin_factory_t* clapFactory() {
    const clap_plugin_entry_t* entry = clapEntry();
    return entry ? static_cast<const clap_plugin_factory_t*>(
                       entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                 : nullptr;
}

// While this object lives, its thread counts as the audio thread. The earlier state is kept and
// put back at the end, so an inner scope that closes does not end the role for an outer one.
AudioThread::AudioThread() : outer(onAudioThread) { onAudioThread = true; }
AudioThread::~AudioThread() { onAudioThread = outer; }
bool AudioThread::current() { return onAudioThread; }

// The thread that constructs the host becomes its main thread, and later calls are measured
// against it.
ClapHost::ClapHost(bool withExtensions)
    : offersExtensions(withExtensions), mainThread(std::this_thread::get_id()) {
    host = clap_host_t{};
    host.clap_version = {1, 1, 6};  // what Qtractor 0.9.31 declares
    // Lets the shared callbacks get from the C record back to this object.
    host.host_data = this;
    host.name = "marlune clap tests";
    host.vendor = "";
    host.url = "";
    host.version = "1.0";
    host.get_extension = extension;
    // CLAP expects these three callbacks to be present, so they are filled in although the
    // requests have no effect here.
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t*) {};
}

// Notes a fault and lets the call go on, so a test can collect the faults and check them at the
// end. A thread playing the audio thread is at fault here even when it is the one that made the
// host.
void ClapHost::expectMainThread(const char* call) {
    if (onMainThread() && !AudioThread::current()) return;
    const std::lock_guard<std::mutex> guard(lock);
    faults.push_back(std::string(call) + " off the main thread");
}

// Less strict than the check above: a thread that is neither main nor audio passes.
void ClapHost::expectNotAudioThread(const char* call) {
    if (!AudioThread::current()) return;
    const std::lock_guard<std::mutex> guard(lock);
    faults.push_back(std::string(call) + " on the audio thread");
}

const void* ClapHost::extension(const clap_host_t* clapHost, const char* extensionId) {
    // A lambda without captures converts to the plain function pointer that the C table needs. It
    // cannot hold a host, so it looks one up from its argument.
    static const clap_host_thread_check_t threadCheck = {
        [](const clap_host_t* h) { return of(h).onMainThread() && !AudioThread::current(); },
        [](const clap_host_t*) { return AudioThread::current(); },
    };
    static const clap_host_params_t params = {
        [](const clap_host_t* h, std::uint32_t flags) {
            of(h).expectMainThread("params.rescan");
            // Other kinds of rescan have their thread checked but are not counted.
            if (flags & CLAP_PARAM_RESCAN_VALUES) ++of(h).rescans;
        },
        [](const clap_host_t* h, clap_id, std::uint32_t) {
            of(h).expectMainThread("params.clear");
        },
        [](const clap_host_t* h) {
            // CLAP lets a plug-in ask for a flush from any thread but the audio thread, so the
            // main thread is not demanded here.
            of(h).expectNotAudioThread("params.request_flush");
            ++of(h).flushes;
        },
    };
    static const clap_host_state_t state = {
        [](const clap_host_t* h) {
            of(h).expectMainThread("state.mark_dirty");
            ++of(h).dirty;
        },
    };
    static const clap_host_preset_load_t presetLoad = {
        [](const clap_host_t* h, std::uint32_t, const char* location, const char* key, std::int32_t,
           const char*) {
            ClapHost& self = of(h);
            self.expectMainThread("preset_load.on_error");
            // Taken after the thread check, never before it: the check locks the same mutex to
            // record a fault, and a std::mutex locked twice by one thread would hang the test. The
            // callbacks below keep the same order.
            const std::lock_guard<std::mutex> guard(self.lock);
            self.failed.push_back(presetName(location, key));
        },
        [](const clap_host_t* h, std::uint32_t, const char* location, const char* key) {
            ClapHost& self = of(h);
            self.expectMainThread("preset_load.loaded");
            const std::lock_guard<std::mutex> guard(self.lock);
            self.loaded.push_back(presetName(location, key));
        },
    };
    static const clap_host_timer_support_t timerSupport = {
        [](const clap_host_t* h, std::uint32_t period, clap_id* id) {
            ClapHost& self = of(h);
            self.expectMainThread("timer_support.register_timer");
            const std::lock_guard<std::mutex> guard(self.lock);
            *id = self.nextTimer++;
            // Stored with the id just handed out, under one lock, so two registrations cannot get
            // the same number.
            self.registeredTimers.push_back({*id, period});
            return true;
        },
        [](const clap_host_t* h, clap_id id) {
            ClapHost& self = of(h);
            self.expectMainThread("timer_support.unregister_timer");
            const std::lock_guard<std::mutex> guard(self.lock);
            // Answers false for an id that is not registered, for instance when a timer is removed
            // a second time.
            return eraseFirst(self.registeredTimers,
                              [id](const RegisteredTimer& timer) { return timer.id == id; });
        },
    };
    static const clap_host_posix_fd_support_t fdSupport = {
        [](const clap_host_t* h, int fd, clap_posix_fd_flags) {
            ClapHost& self = of(h);
            self.expectMainThread("posix_fd_support.register_fd");
            const std::lock_guard<std::mutex> guard(self.lock);
            // The flags are not kept, so a test sees which descriptors are watched but not for
            // what.
            self.registeredFds.push_back(fd);
            return true;
        },
        [](const clap_host_t* h, int, clap_posix_fd_flags) {
            of(h).expectMainThread("posix_fd_support.modify_fd");
            return true;
        },
        [](const clap_host_t* h, int fd) {
            ClapHost& self = of(h);
            self.expectMainThread("posix_fd_support.unregister_fd");
            const std::lock_guard<std::mutex> guard(self.lock);
            // Removes one entry; a descriptor registered twice stays listed until it is removed
            // twice.
            return eraseFirst(self.registeredFds, [fd](int registered) { return registered == fd; });
        },
    };
    struct Offer {
        const char* id;
        const void* table;
    };
    static const Offer offers[] = {
        {CLAP_EXT_THREAD_CHECK, &threadCheck},
        {CLAP_EXT_PARAMS, &params},
        {CLAP_EXT_STATE, &state},
        {CLAP_EXT_PRESET_LOAD, &presetLoad},
        {CLAP_EXT_TIMER_SUPPORT, &timerSupport},
        {CLAP_EXT_POSIX_FD_SUPPORT, &fdSupport},
    };
    // A host made without extensions answers null to every id, which shows how the plug-in manages
    // with the bare record.
    if (!of(clapHost).offersExtensions || !extensionId) return nullptr;
    // Compares the characters, since the plug-in's copy of an id lies in another module at another
    // address.
    for (const Offer& offer : offers)
        if (std::strcmp(offer.id, extensionId) == 0) return offer.table;
    return nullptr;
}

std::vector<std::string> ClapHost::presetsLoaded() {
    const std::lock_guard<std::mutex> guard(lock);
    return loaded;
}

std::vector<std::string> ClapHost::presetErrors() {
    const std::lock_guard<std::mutex> guard(lock);
    return failed;
}

// Returns a copy made under the lock. A caller can loop over it and call the plug-in meanwhile,
// and a timer registered or removed by that call does not disturb the loop.
std::vector<RegisteredTimer> ClapHost::timers() {
    const std::lock_guard<std::mutex> guard(lock);
    return registeredTimers;
}

std::vector<int> ClapHost::fds() {
    const std::lock_guard<std::mutex> guard(lock);
    return registeredFds;
}

// Empty as long as the calls checked came on the threads they are meant for.
std::vector<std::string> ClapHost::threadFaults() {
    const std::lock_guard<std::mutex> guard(lock);
    return faults;
}
