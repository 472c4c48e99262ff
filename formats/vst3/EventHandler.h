// The Linux run loop's other client: called on the user-interface thread while the file
// descriptor it was registered with has data to read.
#pragma once

#include "formats/vst3/interfaces/PlugView.h"

namespace vst3::Linux {

class IEventHandler : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

    virtual void PLUGIN_API onFDIsSet(int fd) = 0;
};

}  // namespace vst3::Linux
