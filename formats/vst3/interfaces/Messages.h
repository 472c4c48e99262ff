// What the host hands a plug-in at initialize, and how a component and its controller are
// connected (always through the host's proxies).
#pragma once

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

class IMessage;

class IConnectionPoint : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

    virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API notify(IMessage* message) = 0;
};

class IHostApplication : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual tresult PLUGIN_API getName(String128 name) = 0;
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID interfaceId, void** obj) = 0;
};

}  // namespace vst3
