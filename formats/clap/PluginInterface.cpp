// One table per extension, shared by every instance: each function finds its instance through
// the record's plugin_data.
#include "formats/clap/PluginInterface.h"

#include <cstring>

#include "formats/clap/ClapInstrument.h"
#include "formats/clap/InstrumentPorts.h"
#include "formats/clap/abi/AudioPorts.h"
#include "formats/clap/abi/Gui.h"
#include "formats/clap/abi/Latency.h"
#include "formats/clap/abi/NotePorts.h"
#include "formats/clap/abi/Params.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/PresetLoad.h"
#include "formats/clap/abi/Render.h"
#include "formats/clap/abi/State.h"
#include "formats/clap/abi/TimerSupport.h"

namespace {

// Turns the host's C calls into calls on a ClapInstrument. pluginFunctions fills the record an
// instance hands to the host; through its get_extension the host reaches pluginExtension, which
// looks an id up in kExtensions and returns one of the constant tables. The host then calls a
// table's functions with the same record, and self leads from it back to the instance. The tables
// hold no state, and their entries are lambdas without captures, since only those convert to plain
// function pointers.
ClapInstrument& self(const clap_plugin_t* plugin) { return ClapInstrument::of(plugin); }

// The ports do not depend on the instance, so the record is ignored. A null info is refused before
// it is dereferenced.
const clap_plugin_audio_ports_t kAudioPorts = {
    [](const clap_plugin_t*, bool isInput) { return instrumentPorts::audioCount(isInput); },
    [](const clap_plugin_t*, std::uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        return info && instrumentPorts::audioInfo(index, isInput, *info);
    },
};

const clap_plugin_note_ports_t kNotePorts = {
    [](const clap_plugin_t*, bool isInput) { return instrumentPorts::noteCount(isInput); },
    [](const clap_plugin_t*, std::uint32_t index, bool isInput, clap_note_port_info_t* info) {
        return info && instrumentPorts::noteInfo(index, isInput, *info);
    },
};

// The entries stand in the order of the struct's fields. Where the callee takes a reference, the
// host's pointer is tested first, and a null one answers false. The last entry takes parameter
// events outside of process.
const clap_plugin_params_t kParams = {
    [](const clap_plugin_t*) { return ClapParameters::count(); },
    [](const clap_plugin_t* plugin, std::uint32_t index, clap_param_info_t* info) {
        return info && self(plugin).parameters().info(index, *info);
    },
    [](const clap_plugin_t* plugin, clap_id id, double* value) {
        return value && self(plugin).parameterValue(id, *value);
    },
    [](const clap_plugin_t* plugin, clap_id id, double value, char* text, std::uint32_t capacity) {
        return self(plugin).parameters().valueToText(id, value, text, capacity);
    },
    [](const clap_plugin_t* plugin, clap_id id, const char* text, double* value) {
        return value && self(plugin).parameters().textToValue(id, text, *value);
    },
    [](const clap_plugin_t* plugin, const clap_input_events_t* in,
       const clap_output_events_t* out) { self(plugin).flush(in, out); },
};

const clap_plugin_state_t kState = {
    [](const clap_plugin_t* plugin, const clap_ostream_t* stream) {
        return self(plugin).saveState(stream);
    },
    [](const clap_plugin_t* plugin, const clap_istream_t* stream) {
        return self(plugin).loadState(stream);
    },
};

// A constant of the class, so the answer is the same before and after activation.
const clap_plugin_latency_t kLatency = {
    [](const clap_plugin_t*) { return ClapInstrument::kLatencyFrames; },
};

// The engine renders the same samples either way, and needs no real time of its own.
const clap_plugin_render_t kRender = {
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t*, clap_plugin_render_mode mode) {
        // Neither mode is stored, as nothing here depends on it; a value other than these two is
        // refused.
        return mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE;
    },
};

// Listed in kExtensions under two ids, so a host that knows either one gets the same functions.
const clap_plugin_preset_load_t kPresetLoad = {
    [](const clap_plugin_t* plugin, std::uint32_t kind, const char* location, const char* key) {
        return self(plugin).loadPreset(kind, location, key);
    },
};

// Filled by position: several neighbours share a signature, as the last two, show and hide, do,
// and swapping them would still compile. The first two ask ClapEditor itself and need no editor to
// exist; most of the rest go to the instance's editor.
const clap_plugin_gui_t kGui = {
    [](const clap_plugin_t*, const char* api, bool floating) {
        return ClapEditor::isApiSupported(api, floating);
    },
    [](const clap_plugin_t*, const char** api, bool* floating) {
        return ClapEditor::preferredApi(api, floating);
    },
    [](const clap_plugin_t* plugin, const char* api, bool floating) {
        return self(plugin).editor().create(api, floating);
    },
    [](const clap_plugin_t* plugin) { self(plugin).editor().destroy(); },
    [](const clap_plugin_t*, double) { return false; },  // a fixed picture: the host's scale stays
    [](const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
        return self(plugin).editor().size(width, height);
    },
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
        // Cleared hints say that neither direction can be resized, in line with the false that the
        // function before this one returns.
        if (!hints) return false;
        *hints = clap_gui_resize_hints_t{};
        return true;
    },
    [](const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) {
        return self(plugin).editor().adjustSize(width, height);
    },
    [](const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height) {
        return self(plugin).editor().setSize(width, height);
    },
    [](const clap_plugin_t* plugin, const clap_window_t* window) {
        return self(plugin).editor().setParent(window);
    },
    [](const clap_plugin_t*, const clap_window_t*) { return false; },  // never floating
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* plugin) { return self(plugin).editor().setVisible(true); },
    [](const clap_plugin_t* plugin) { return self(plugin).editor().setVisible(false); },
};

const clap_plugin_timer_support_t kTimerSupport = {
    [](const clap_plugin_t* plugin, clap_id timer) { self(plugin).editor().onTimer(timer); },
};

const clap_plugin_posix_fd_support_t kPosixFdSupport = {
    [](const clap_plugin_t* plugin, int fd, clap_posix_fd_flags) {
        // Only the descriptor is passed on; the flags telling what happened on it are dropped, so
        // onFd has to find that out itself.
        self(plugin).editor().onFd(fd);
    },
};

// Pairs an id with its table. The tables have different types, so the pointer is untyped, and the
// host casts it back to the type the id stands for: the compiler cannot notice an id paired with
// the wrong table.
struct Extension {
    const char* id;
    const void* table;
};

// Searched from the top by pluginExtension; a table that is not listed here is never offered to
// the host.
const Extension kExtensions[] = {
    {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
    {CLAP_EXT_NOTE_PORTS, &kNotePorts},
    {CLAP_EXT_PARAMS, &kParams},
    {CLAP_EXT_STATE, &kState},
    {CLAP_EXT_LATENCY, &kLatency},
    {CLAP_EXT_RENDER, &kRender},
    {CLAP_EXT_PRESET_LOAD, &kPresetLoad},
    {CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad},
    {CLAP_EXT_GUI, &kGui},
    {CLAP_EXT_TIMER_SUPPORT, &kTimerSupport},
#ifndef _WIN32
    {CLAP_EXT_POSIX_FD_SUPPORT, &kPosixFdSupport},
#endif
};

}  // namespace

// Builds the record by value. The braces clear it first, so the fields not set here are null until
// the instance fills them, and functions that go through self may be called only after that.
clap_plugin_t pluginFunctions() {
    clap_plugin_t record{};
    record.init = [](const clap_plugin_t* plugin) { return self(plugin).init(); };
    record.destroy = [](const clap_plugin_t* plugin) { self(plugin).destroy(); };
    record.activate = [](const clap_plugin_t* plugin, double rate, std::uint32_t,
                         std::uint32_t maxFrames) {
        // The smallest block size the host announces is left unnamed and dropped; the instance
        // learns the rate and the largest block.
        return self(plugin).activate(rate, maxFrames);
    };
    record.deactivate = [](const clap_plugin_t* plugin) { self(plugin).deactivate(); };
    // Nothing to start or stop: every process call stands on its own.
    record.start_processing = [](const clap_plugin_t*) { return true; };
    record.stop_processing = [](const clap_plugin_t*) {};
    record.reset = [](const clap_plugin_t* plugin) { self(plugin).reset(); };
    record.process = [](const clap_plugin_t* plugin, const clap_process_t* process) {
        // A null process is answered with an error, as the instance takes it by reference.
        return process ? self(plugin).process(*process) : CLAP_PROCESS_ERROR;
    };
    // The record is not looked at, so the host gets the same tables from every instance, at any
    // time in its life.
    record.get_extension = [](const clap_plugin_t*, const char* id) { return pluginExtension(id); };
    // We never ask for the main thread's callback.
    record.on_main_thread = [](const clap_plugin_t*) {};
    return record;
}

const void* pluginExtension(const char* id) {
    if (!id) return nullptr;
    // Compared by characters, since the host's id is a string of its own and its address says
    // nothing.
    for (const Extension& extension : kExtensions)
        if (std::strcmp(extension.id, id) == 0) return extension.table;
    return nullptr;
}
