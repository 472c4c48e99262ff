// The plug-in module's one exported symbol: the descriptor of the instrument and its state.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

#include "formats/lv2/Lv2Instrument.h"
#include "formats/lv2/Lv2Uris.h"

namespace {

// Adapts LV2's C callbacks to one Lv2Instrument per handle. lv2_descriptor gives the host the
// table of callbacks, instantiate makes the object and passes it out as an opaque handle, and the
// later callbacks cast that handle back and forward to the object. The state calls take the same
// path once the host has asked extensionData for them. cleanup ends the handle's life, so no
// callback may follow it.
Lv2Instrument& instrumentOf(LV2_Handle handle) {
    return *static_cast<Lv2Instrument*>(handle);
}

// No exception may reach the host: a failed construction is an instance the host never gets.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    try {
        // release() gives up ownership to the host's handle; from here on the delete in cleanup is
        // what frees the instrument.
        return Lv2Instrument::create(sampleRate, features).release();
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    instrumentOf(handle).connect(port, data);
}

void activate(LV2_Handle handle) {
    instrumentOf(handle).activate();
}

void run(LV2_Handle handle, uint32_t frames) {
    instrumentOf(handle).run(frames);
}

void deactivate(LV2_Handle handle) {
    instrumentOf(handle).deactivate();
}

void cleanup(LV2_Handle handle) {
    delete &instrumentOf(handle);
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
    return instrumentOf(handle).save(store, state);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
    return instrumentOf(handle).restore(retrieve, state);
}

const void* extensionData(const char* uri) {
    // Static, because the host keeps using the pointer after this call has returned.
    static const LV2_State_Interface stateInterface{save, restore};
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
}

const LV2_Descriptor descriptor{
    .URI = lv2uri::kPlugin,
    .instantiate = instantiate,
    .connect_port = connectPort,
    .activate = activate,
    .run = run,
    .deactivate = deactivate,
    .cleanup = cleanup,
    .extension_data = extensionData,
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    // Hosts count up from 0 until they get null, so null at 1 ends the list.
    return index == 0 ? &descriptor : nullptr;
}
