// The connection point of component and controller. Hosts connect the two through proxies of
// theirs; ours exchange no messages, since every value and the state reach both through the
// host.
#pragma once

#include "formats/vst3/interfaces/Messages.h"

namespace vst3 {

class SilentConnectionPoint : public IConnectionPoint {
public:
    tresult PLUGIN_API connect(IConnectionPoint* other) override {
        return other ? kResultOk : kInvalidArgument;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override {
        return other ? kResultOk : kInvalidArgument;
    }
    tresult PLUGIN_API notify(IMessage*) override { return kResultFalse; }
};

}  // namespace vst3
