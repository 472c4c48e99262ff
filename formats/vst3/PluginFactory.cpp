// Class 0 is the component, an instrument; class 1 its controller.
#include "formats/vst3/PluginFactory.h"

#include <cstring>
#include <new>
#include <string_view>

#include "formats/vst3/ClassIds.h"
#include "formats/vst3/PluginIdentity.h"
#include "formats/vst3/Vst3Controller.h"
#include "formats/vst3/Vst3Processor.h"

namespace vst3 {

namespace {

// Answers a host's questions about the module's two classes and makes their objects. The three
// info calls fetch the identity kept from the engine, refuse with an error when there is none,
// then clear the host's record and fill it through copyText, the class calls by way of describe.
// Making an object needs no identity: createInstance only matches the class id, then asks the new
// object for the interface the host wants.
constexpr const char* kSubCategories = "Instrument|Synth";
constexpr const char* kSdkVersion = "VST 3.7.14";

template <std::size_t size>
void copyText(char (&field)[size], std::string_view text) {
    // The closing zero always gets a place: in a field of 32, a text of 31 characters goes in
    // whole and one of 32 loses its last.
    const std::size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

// The class's id, category and the name hosts list it under; false for no such class.
bool describe(int32 index, const PluginIdentity& identity, char (&cid)[16], int32& cardinality,
              char (&category)[32], char (&name)[64]) {
    // Checked before anything is written, so for an unknown index the caller's record stays as it
    // was just cleared.
    if (index != 0 && index != 1) return false;
    const Uid& id = index == 0 ? kProcessorUid : kControllerUid;
    std::memcpy(cid, id.bytes, sizeof id.bytes);
    cardinality = PClassInfo::kManyInstances;
    copyText(category, index == 0 ? kVstAudioEffectClass : kVstComponentControllerClass);
    copyText(name, identity.name);
    return true;
}

}  // namespace

IPluginFactory* PluginFactory::acquire() {
    // Made on the first call and never deleted: the count starts at zero and release only lowers
    // it, so a host may drop its last reference and ask again.
    static PluginFactory factory;
    factory.addRef();
    return &factory;
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID interfaceId, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // One pointer serves all three ids, as IPluginFactory2 extends the other interfaces. For any
    // other id the host is left with the null stored above and no reference is added.
    if (!sameUid(interfaceId, FUnknown::iid) && !sameUid(interfaceId, IPluginFactory::iid) &&
        !sameUid(interfaceId, IPluginFactory2::iid))
        return kNoInterface;
    *obj = static_cast<IPluginFactory2*>(this);
    addRef();
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info) {
    const PluginIdentity* identity = pluginIdentity();
    if (!info) return kInvalidArgument;
    if (!identity) return kInternalError;
    *info = PFactoryInfo{};
    copyText(info->vendor, identity->vendor);
    info->flags = PFactoryInfo::kNoFlags;
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    // The first answer is kept, so if no engine could be made then, this call fails every time.
    const PluginIdentity* identity = pluginIdentity();
    if (!info) return kInvalidArgument;
    if (!identity) return kInternalError;
    *info = PClassInfo{};
    return describe(index, *identity, info->cid, info->cardinality, info->category, info->name)
               ? kResultOk
               : kInvalidArgument;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const PluginIdentity* identity = pluginIdentity();
    if (!info) return kInvalidArgument;
    if (!identity) return kInternalError;
    *info = PClassInfo2{};
    if (!describe(index, *identity, info->cid, info->cardinality, info->category, info->name))
        return kInvalidArgument;
    // Only the component is an instrument; a controller with the component's flags and
    // categories would be listed as one more instrument by some hosts.
    if (index == 0) {
        info->classFlags = kDistributable;
        copyText(info->subCategories, kSubCategories);
    }
    copyText(info->vendor, identity->vendor);
    copyText(info->version, identity->version);
    copyText(info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    FUnknown* made = nullptr;
    if (sameUid(cid, kProcessorUid))
        made = static_cast<IComponent*>(new (std::nothrow) Vst3Processor);
    else if (sameUid(cid, kControllerUid))
        made = static_cast<IEditController*>(new (std::nothrow) Vst3Controller);
    else
        return kNoInterface;
    // The nothrow allocation reports failure as null, which becomes a result code here instead of
    // an exception crossing into the host.
    if (!made) return kOutOfMemory;
    const tresult found = made->queryInterface(interfaceId, obj);
    // Drops our own reference whatever the query found: on success the host's reference from
    // queryInterface keeps the object, on failure nothing holds it any longer.
    made->release();
    return found;
}

}  // namespace vst3
