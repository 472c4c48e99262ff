// The module's factory and the base of the classes it makes: what a host reads to list the
// plug-in's classes and to create them.
#pragma once

#include <cstddef>

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

// Declares how a host discovers a module's classes and creates objects from them. It reads
// countClasses, fetches a fixed-size record for each index, and passes the chosen record's cid to
// createInstance. An object derived from IPluginBase is then given its host context in initialize,
// before other use, and lets go of it in terminate, before its last release.
class IPluginBase : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;
};

struct PFactoryInfo {
    enum FactoryFlags : int32 { kNoFlags = 0, kUnicode = 1 << 4 };
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

struct PClassInfo {
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    // Sixteen raw bytes that may include zeros, with no terminator, so string functions don't
    // apply.
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    char cid[16];
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// Component class flags: processor and controller may live apart (separate classes).
constexpr uint32 kDistributable = 1 << 0;
// Hosts match the category by its exact text, so these strings are part of the interface.
constexpr const char* kVstAudioEffectClass = "Audio Module Class";
constexpr const char* kVstComponentControllerClass = "Component Controller Class";

class IPluginFactory : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 PLUGIN_API countClasses() = 0;
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both identifiers are typed as strings but hold 16 raw bytes; compare them by length, as
    // sameUid does.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString interfaceId, void** obj) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
    using Base = IPluginFactory;
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

static_assert(sizeof(PFactoryInfo) == 452 && sizeof(PClassInfo) == 116);
// The fields up to name repeat PClassInfo, so classFlags begins at 116, that record's whole size;
// 4 + 128 + 64 + 64 more bytes put sdkVersion at 376.
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, sdkVersion) == 376);

}  // namespace vst3
