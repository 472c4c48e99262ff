// The plug-in library as a scanner meets it: loaded, its entry and factories asked for.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "formats/clap/abi/Entry.h"
#include "tests/formats/clap/ClapHost.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

// The validator's limit on a scan. It measures the wall clock; the processor time this process
// spends is held to it instead, so a loaded machine does not fail the plug-in.
constexpr double kScanLimitSeconds = 0.100;

// The factory may be known by either id, so presetDiscovery asks for both and fails on the first
// one answered.
const char* const kPresetDiscoveryFactories[] = {"clap.preset-discovery-factory/2",
                                                 "clap.preset-discovery-factory/draft-2"};

CaseOutcome queryFactoryNonexistent() {
    const clap_plugin_entry_t* entry = clapEntry();
    if (!entry) return CaseOutcome::failed("the library has no entry");
    for (const char* id : {"marlune.this-factory-does-not-exist", "foo-factory-1337", ""})
        if (entry->get_factory(id) != nullptr)
            return CaseOutcome::failed(std::string("the factory '") + id +
                                       "' no one defined was answered with a pointer");
    return CaseOutcome::passed();
}

CaseOutcome createIdWithTrailingGarbage() {
    const clap_plugin_factory_t* factory = clapFactory();
    // Exactly one plug-in is required, which makes index 0 below the only descriptor to test
    // against.
    if (!factory || factory->get_plugin_count(factory) != 1)
        return CaseOutcome::failed("no factory of one plug-in");
    // The id needs at least one character: the last wrong id flips bit 0x20 of the first one,
    // which turns an ASCII 'c' into 'C', and keeps the rest.
    const std::string id = factory->get_plugin_descriptor(factory, 0)->id;
    // Declared outside the loop so that it outlives any instance made with it.
    ClapHost host;
    // The validator's id and its own x-suffix, then ids only a prefix or a case away.
    for (const std::string& wrong : {id + "x1", id + " ", id + "\t", id.substr(0, id.size() - 1),
                                     std::string(), std::string(1, id[0] ^ 0x20) + id.substr(1)}) {
        if (const clap_plugin_t* plugin = factory->create_plugin(factory, host.record(),
                                                                 wrong.c_str())) {
            // An instance that should not exist is still destroyed before the case fails, so it
            // does not leak.
            plugin->destroy(plugin);
            return CaseOutcome::failed("an instance made for the id '" + wrong + "'");
        }
    }
    return CaseOutcome::passed();
}

#ifndef _WIN32

// Counts the processor time of all the process's threads, so only the difference between two
// readings says what a scan cost.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What a scanner reads of the library, and a reason when it cannot.
std::string scan(void* module) {
    // CLAP exports a struct under this name, not a function, so the symbol's address is the entry
    // itself.
    const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(module, "clap_entry"));
    if (!entry) return "no clap_entry";
    if (!clap_version_is_compatible(entry->clap_version)) return "an incompatible CLAP version";
    // The returns up to here skip deinit, which is owed only after an init that succeeded.
    if (!entry->init(MARLUNE_CLAP_PATH)) return "the entry's init failed";
    const auto* factory =
        static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    // From here a fault is stored rather than returned, so that every path reaches deinit. A null
    // factory leaves the count at 0, and the loop never touches it.
    std::string fault = factory ? "" : "no plug-in factory";
    const std::uint32_t count = factory ? factory->get_plugin_count(factory) : 0;
    if (factory && count == 0) fault = "the factory lists no plug-in";
    std::size_t read = 0;
    for (std::uint32_t i = 0; i < count && fault.empty(); ++i) {
        const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, i);
        if (!d || !d->id || !d->name) {
            fault = "a descriptor without id or name";
            break;
        }
        for (const char* text : {d->id, d->name, d->vendor, d->url, d->manual_url, d->support_url,
                                 d->version, d->description})
            read += text ? std::strlen(text) : 0;
        // The feature list ends with a null pointer, and the list itself may be null.
        for (const char* const* feature = d->features; feature && *feature; ++feature)
            read += std::strlen(*feature);
    }
    // Comes after the last read of a descriptor, since those pointers belong to the library.
    entry->deinit();
    // Descriptors whose texts are all of length zero leave the sum at 0 and are reported here; an
    // empty result means the scan succeeded.
    return read > 0 || !fault.empty() ? fault : "empty descriptors";
}

CaseOutcome scanTime() {
    // Taken before dlopen, so the library's loading and static initialisers count towards the
    // limit, as does the unloading below.
    const double start = processSeconds();
    void* module = dlopen(MARLUNE_CLAP_PATH, RTLD_LAZY | RTLD_LOCAL);
    if (!module) return CaseOutcome::failed(std::string("dlopen: ") + dlerror());
    const std::string fault = scan(module);
    dlclose(module);
    const double spent = processSeconds() - start;
    // A fault is reported ahead of the time, because a scan that broke off early says nothing
    // about speed.
    if (!fault.empty()) return CaseOutcome::failed(fault);
    std::printf("scanned in %.1f ms of processor time\n", spent * 1000.0);
    if (spent > kScanLimitSeconds)
        return CaseOutcome::failed("the scan took " + std::to_string(spent * 1000.0) +
                                   " ms of processor time");
    return CaseOutcome::passed();
}

CaseOutcome scanRtldNow() {
    // Every symbol the library needs resolved at once, not on first call.
    void* module = dlopen(MARLUNE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) return CaseOutcome::failed(std::string("dlopen with RTLD_NOW: ") + dlerror());
    // The fault is a string of its own, so it can still be read after the library is unloaded. No
    // time limit applies here.
    const std::string fault = scan(module);
    dlclose(module);
    return fault.empty() ? CaseOutcome::passed() : CaseOutcome::failed(fault);
}

#else

CaseOutcome scanTime() { return CaseOutcome::skipped("measured on the Linux build"); }
CaseOutcome scanRtldNow() { return CaseOutcome::skipped("only Unix-like systems load so"); }

#endif

CaseOutcome presetDiscovery() {
    const clap_plugin_entry_t* entry = clapEntry();
    if (!entry) return CaseOutcome::failed("the library has no entry");
    for (const char* id : kPresetDiscoveryFactories)
        if (entry->get_factory(id))
            return CaseOutcome::failed(std::string(id) + " is offered, and no case here crawls it");
    return CaseOutcome::skipped(
        "no preset discovery factory: the programs are loaded from inside the plug-in");
}

// The three preset discovery rows share one function, so they fail or skip together, each under
// its own name.
const CaseTable cases{
    {"scan-time", "the library loaded, its entry and descriptors read, unloaded, in 100 ms",
     scanTime},
    {"scan-rtld-now", "the library loads with dlopen(RTLD_NOW | RTLD_LOCAL)", scanRtldNow},
    {"query-factory-nonexistent", "asking for a factory that does not exist answers null",
     queryFactoryNonexistent},
    {"create-id-with-trailing-garbage",
     "create_plugin with the plug-in's id and junk after it, or a near id, answers null",
     createIdWithTrailingGarbage},
    {"preset-discovery-crawl", "every location of the preset discovery factory indexed",
     presetDiscovery},
    {"preset-discovery-descriptor-consistency",
     "the preset providers' descriptors match the factory's", presetDiscovery},
    {"preset-discovery-load", "every preset found loaded into one instance", presetDiscovery},
};

}  // namespace
