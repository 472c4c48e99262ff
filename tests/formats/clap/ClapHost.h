// Our CLAP host: Marlune.clap loaded as hosts load it, and a host record offering the extensions
// an instance may use (params, state, timer and fd support, preset-load, an honest thread-check).
// Every call the plug-in makes is recorded with the kind of thread it came on, and a call on a
// thread the interface forbids is written down as a fault.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/clap/abi/Entry.h"
#include "formats/clap/abi/Plugin.h"

// The module's entry, loaded once for the whole test program and initialised.
const clap_plugin_entry_t* clapEntry();
const clap_plugin_factory_t* clapFactory();

// Marks the current thread as the host's audio thread while it lives.
class AudioThread {
public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;
    static bool current();

private:
    bool outer;
};

struct RegisteredTimer {
    clap_id id;
    std::uint32_t periodMs;
};

class ClapHost {
public:
    // The constructing thread is the main thread. Without extensions the host offers none, as a
    // scanner's.
    explicit ClapHost(bool withExtensions = true);

    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host_t* record() const { return &host; }
    bool onMainThread() const { return std::this_thread::get_id() == mainThread; }

    int flushRequests() const { return flushes.load(); }
    int valueRescans() const { return rescans.load(); }
    int dirtyMarks() const { return dirty.load(); }
    std::vector<std::string> presetsLoaded();
    std::vector<std::string> presetErrors();
    std::vector<RegisteredTimer> timers();
    std::vector<int> fds();
    // The calls made on a thread the interface does not allow, one line each.
    std::vector<std::string> threadFaults();

private:
    static ClapHost& of(const clap_host_t* host) {
        return *static_cast<ClapHost*>(host->host_data);
    }
    static const void* extension(const clap_host_t* host, const char* id);
    void expectMainThread(const char* call);
    void expectNotAudioThread(const char* call);

    clap_host_t host;
    bool offersExtensions;
    std::thread::id mainThread;
    std::atomic<int> flushes{0};
    std::atomic<int> rescans{0};
    std::atomic<int> dirty{0};
    std::mutex lock;
    std::vector<std::string> loaded;
    std::vector<std::string> failed;
    std::vector<RegisteredTimer> registeredTimers;
    std::vector<int> registeredFds;
    std::vector<std::string> faults;
    clap_id nextTimer = 0;  // Qtractor's first timer is 0 too
};
