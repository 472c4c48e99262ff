// Driving one plug-in instance, and the host callback that answers it.
#include "host/HostedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "platform/vst/EditorSnapshot.h"
#include "platform/vst/VoiceLampChoice.h"

namespace {

// The plug-in calls back from inside its entry point, before the host can set effect->user.
thread_local HostedPlugin* pluginBeingCreated = nullptr;

// Hosts give far more than the conventional 8, 24 or 64 characters: plug-ins overrun them.
constexpr std::size_t kTextBufferSize = 256;

constexpr const char* kHostName = "Marlune host";

}  // namespace

// The host object exists before the plug-in's entry point runs, so callbacks made during creation
// have something to answer them. On each failure the object is destroyed on return, and the
// library it owns goes with it.
std::unique_ptr<HostedPlugin> HostedPlugin::load(const std::string& path, std::string& error,
                                                 const HostOptions& options) {
    std::unique_ptr<PluginLibrary> library = PluginLibrary::open(path, error);
    if (!library) return nullptr;
    const PluginLibrary::EntryPoint entry = library->entryPoint();
    std::unique_ptr<HostedPlugin> plugin(new HostedPlugin(std::move(library), options));

    // Set only around the entry call, and per thread, so plug-ins being created on two threads do
    // not get each other's answers.
    pluginBeingCreated = plugin.get();
    AEffect* effect = entry(&HostedPlugin::hostCallback);
    pluginBeingCreated = nullptr;

    if (!effect) {
        error = path + ": the plug-in created no instance";
        return nullptr;
    }
    if (effect->magic != kEffectMagic) {
        // Not an effect we may send effClose to: it is left alone and the binary unloaded.
        error = path + ": the instance has the wrong magic (not a VST 2.4 effect)";
        return nullptr;
    }
    // From here callbacks find their host through the effect itself. The instance is stored only
    // after the magic check, as the destructor sends effClose to whatever is stored.
    effect->user = plugin.get();
    plugin->instance = effect;
    return plugin;
}

HostedPlugin::HostedPlugin(std::unique_ptr<PluginLibrary> pluginLibrary,
                           const HostOptions& hostOptions)
    : library(std::move(pluginLibrary)), options(hostOptions) {}

// The body runs before the members are destroyed, so the plug-in's code is still loaded while it
// closes. The effect must not be used afterwards.
HostedPlugin::~HostedPlugin() {
    if (instance) dispatch(effClose);
}

// Needs an instance, which load() sets before it hands the object out; there is no null check
// here.
VstIntPtr HostedPlugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
    return instance->dispatcher(instance, opcode, index, value, ptr, opt);
}

void HostedPlugin::open() { dispatch(effOpen); }

void HostedPlugin::setSampleRate(float rate) {
    // Stored before the dispatch, because the plug-in may ask for the rate from inside the call
    // and should get the new one. The block size below follows the same order.
    sampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void HostedPlugin::setBlockSize(int frames) {
    blockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

// One opcode serves both directions: a value of 1 switches processing on and 0 switches it off.
void HostedPlugin::resume() { dispatch(effMainsChanged, 0, 1); }

void HostedPlugin::suspend() { dispatch(effMainsChanged, 0, 0); }

// The buffer starts as zeros, so a plug-in that ignores the opcode yields an empty string, and
// strnlen stops at the buffer's end if no terminator was written.
std::string HostedPlugin::text(VstInt32 opcode, VstInt32 index) {
    char buffer[kTextBufferSize] = {};
    dispatch(opcode, index, 0, buffer);
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

std::string HostedPlugin::paramName(int index) { return text(effGetParamName, index); }

std::string HostedPlugin::paramLabel(int index) { return text(effGetParamLabel, index); }

std::string HostedPlugin::paramDisplay(int index) { return text(effGetParamDisplay, index); }

// Parameter values go through the effect's own function pointers, not through the dispatcher.
float HostedPlugin::getParameter(int index) { return instance->getParameter(instance, index); }

void HostedPlugin::setParameter(int index, float value) {
    instance->setParameter(instance, index, value);
}

std::string HostedPlugin::programName() { return text(effGetProgramName); }

std::string HostedPlugin::programNameIndexed(int index) {
    char buffer[kTextBufferSize] = {};
    // Unlike text(), this looks at the answer: 0 means no name was given, and the result is empty.
    if (!dispatch(effGetProgramNameIndexed, index, 0, buffer)) return {};
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

VstInt32 HostedPlugin::program() { return static_cast<VstInt32>(dispatch(effGetProgram)); }

void HostedPlugin::setProgram(int index) { dispatch(effSetProgram, 0, index); }

// Plug-ins copy the name into 24 bytes without checking its length.
void HostedPlugin::setProgramName(const std::string& name) {
    char text[kVstMaxProgNameLen] = {};
    // Copies one character less than the array holds, so the last byte stays zero. A 30-character
    // name arrives as its first 23.
    name.copy(text, kVstMaxProgNameLen - 1);
    dispatch(effSetProgramName, 0, 0, text);
}

std::optional<ERect> HostedPlugin::editorRect() {
    if (!(instance->flags & effFlagsHasEditor)) return std::nullopt;
    ERect* rect = nullptr;
    if (!dispatch(effEditGetRect, 0, 0, &rect) || !rect) return std::nullopt;
    // The rectangle belongs to the plug-in, which only lends a pointer to it, so the caller gets a
    // copy.
    return *rect;
}

bool HostedPlugin::openEditor(void* parent) { return dispatch(effEditOpen, 0, 0, parent) != 0; }

void HostedPlugin::idleEditor() { dispatch(effEditIdle); }

void HostedPlugin::closeEditor() { dispatch(effEditClose); }

std::vector<std::uint32_t> HostedPlugin::editorPixels(int& width, int& height) {
    // Cleared first, so every early return pairs the empty vector with a size of 0 by 0.
    width = height = 0;
    const std::optional<ERect> rect = editorRect();
    if (!rect) return {};
    EditorSnapshot snapshot{rect->right - rect->left, rect->bottom - rect->top, nullptr};
    // Tested before the sizes are made unsigned, where a negative one would ask for an enormous
    // buffer.
    if (snapshot.width <= 0 || snapshot.height <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(snapshot.width) *
                                      static_cast<std::size_t>(snapshot.height));
    snapshot.pixels = pixels.data();
    // The plug-in draws into the buffer owned here. Any answer but 1 counts as no picture, as with
    // a plug-in that does not know this vendor code.
    if (dispatch(effVendorSpecific, kEditorSnapshotCode, 0, &snapshot) != 1) return {};
    width = snapshot.width;
    height = snapshot.height;
    return pixels;
}

// The answer is dropped, so the caller cannot tell whether the plug-in knows this vendor code.
void HostedPlugin::chooseVoiceLamp(bool shown) {
    dispatch(effVendorSpecific, kVoiceLampChoiceCode, shown ? 1 : 0);
}

std::string HostedPlugin::effectName() { return text(effGetEffectName); }

std::string HostedPlugin::vendorString() { return text(effGetVendorString); }

std::string HostedPlugin::productString() { return text(effGetProductString); }

// The raw answer is passed on; by VST convention 1 is yes, 0 is don't know and -1 is no.
VstIntPtr HostedPlugin::canDo(const std::string& feature) {
    std::string copy = feature;  // the interface passes a char*, not a const one
    return dispatch(effCanDo, 0, 0, copy.data());
}

void HostedPlugin::sendEvents(const std::vector<VstMidiEvent>& events) {
    // The list is a member, not a local, so it is still there when the following process() call
    // plays the events. Send them before the block whose frames their offsets count.
    eventList.set(events);
    dispatch(effProcessEvents, 0, 0, eventList.list());
}

VstMidiEvent HostedPlugin::midiEvent(int deltaFrames, unsigned char status, unsigned char data1,
                                     unsigned char data2) {
    return makeMidiEvent(deltaFrames, status, data1, data2);
}

void HostedPlugin::process(float** inputs, float** outputs, int frames) {
    instance->processReplacing(instance, inputs, outputs, frames);
}

void HostedPlugin::setTimeInfo(std::optional<VstTimeInfo> info) { timeInfo = info; }

// Returns a copy made under the lock, since the plug-in may report changes from another thread
// while the caller reads.
std::vector<AutomationEvent> HostedPlugin::automations() {
    std::lock_guard<std::mutex> guard(lock);
    return automationEvents;
}

std::vector<VstInt32> HostedPlugin::beginEdits() {
    std::lock_guard<std::mutex> guard(lock);
    return beginEditIndices;
}

std::vector<VstInt32> HostedPlugin::endEdits() {
    std::lock_guard<std::mutex> guard(lock);
    return endEditIndices;
}

int HostedPlugin::wantMidiRequests() { return wantMidiCount; }

int HostedPlugin::timeInfoRequests() { return timeInfoCount; }

VstIntPtr HostedPlugin::lastTimeInfoFlags() { return timeInfoFlags; }

// Static, as the plug-in knows it only as a plain function pointer. The effect may be null or not
// yet marked during creation, and then the object being created on this thread answers; with
// neither, the answer is 0.
VstIntPtr HostedPlugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                     VstIntPtr value, void* ptr, float opt) {
    HostedPlugin* self =
        effect && effect->user ? static_cast<HostedPlugin*>(effect->user) : pluginBeingCreated;
    if (!self) return 0;
    // Nothing may unwind into the plug-in's code.
    try {
        return self->answer(opcode, index, value, ptr, opt);
    } catch (...) {
        // A failed allocation while recording, for example, becomes the answer 0.
        return 0;
    }
}

VstIntPtr HostedPlugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    switch (opcode) {
    case audioMasterVersion: return options.hostVersion;
    // 0 while the plug-in is still being created, as the instance is stored only after its entry
    // point returns.
    case audioMasterCurrentId: return instance ? instance->uniqueID : 0;
    // The answer is an integer, so a fractional rate is rounded: 44099.6 is reported as 44100.
    case audioMasterGetSampleRate: return std::lround(sampleRate.load());
    case audioMasterGetBlockSize: return blockSize;
    case audioMasterGetTime:
        ++timeInfoCount;
        // The value is the mask of time fields the plug-in wants. It is kept for
        // lastTimeInfoFlags() and does not filter what is returned.
        timeInfoFlags = value;
        // Points at the member itself, so a plug-in that keeps the pointer sees later changes.
        // Without time information the answer is null.
        return timeInfo ? reinterpret_cast<VstIntPtr>(&*timeInfo) : 0;
    case audioMasterWantMidi:
        ++wantMidiCount;
        return 1;
    case audioMasterAutomate:
        // With recording off, this path takes no lock and allocates nothing, and the lists stay
        // empty. The answer is the same either way.
        if (options.recordRequests) {
            std::lock_guard<std::mutex> guard(lock);
            automationEvents.push_back({index, opt});
        }
        return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        if (options.recordRequests) {
            std::lock_guard<std::mutex> guard(lock);
            (opcode == audioMasterBeginEdit ? beginEditIndices : endEditIndices).push_back(index);
        }
        return 1;
    case audioMasterGetVendorString:
    case audioMasterGetProductString:
        if (!ptr) return 0;
        // Thirteen bytes with the terminator, within the 64 the interface sets aside for these
        // strings. A longer name must keep to that limit.
        std::strcpy(static_cast<char*>(ptr), kHostName);
        return 1;
    case audioMasterSizeWindow: return 1;  // a host without windows lets any size stand
    // Process level 0 is "not known"; CanDo 0 is "don't know"; the rest needs no action.
    case audioMasterGetCurrentProcessLevel:
    case audioMasterCanDo:
    case audioMasterIdle:
    case audioMasterIOChanged:
    case audioMasterUpdateDisplay:
    default: return 0;
    }
}
