// What our host hands the plug-in besides its blocks: the host context given to initialize, and
// the component handler that hears the controller's edits and restart requests.
#pragma once

#include <vector>

#include "formats/vst3/ComObject.h"
#include "formats/vst3/interfaces/EditController.h"
#include "formats/vst3/interfaces/Messages.h"

class HostApplication : public vst3::ComObject<vst3::IHostApplication> {
public:
    vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
    // Our host makes no messages: the plug-in's two sides need none.
    vst3::tresult PLUGIN_API createInstance(vst3::TUID, vst3::TUID, void** obj) override;
};

struct Edit {
    enum Kind { Begin, Perform, End } kind;
    vst3::ParamID id;
    vst3::ParamValue value;  // for Perform
    bool operator==(const Edit&) const = default;
};

class ComponentHandler : public vst3::ComObject<vst3::IComponentHandler> {
public:
    vst3::tresult PLUGIN_API beginEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API endEdit(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API restartComponent(vst3::int32 flags) override;

    std::vector<Edit> edits;
    std::vector<vst3::int32> restarts;
};
