// The module's one factory: two classes, the component and its edit controller, under the
// identity the engine gives. It lives as long as the module; hosts' references only count.
#pragma once

#include <atomic>

#include "formats/vst3/interfaces/PluginFactory.h"

namespace vst3 {

class PluginFactory final : public IPluginFactory2 {
public:
    // The factory with one more reference, for the host that asked.
    static IPluginFactory* acquire();

    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override;
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override { return 2; }
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    tresult PLUGIN_API createInstance(FIDString cid, FIDString interfaceId, void** obj) override;
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;

private:
    PluginFactory() = default;

    std::atomic<uint32> references{0};
};

}  // namespace vst3
