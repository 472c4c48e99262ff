// MoPolyMix1: the voice summer, adding the eight voices into one mono signal on both channels of
// a stereo buffer (the vocoder's carrier).
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoPolyMix1 final : public Module {
public:
    explicit MoPolyMix1(ModuleOwner* owner);
    ~MoPolyMix1() = default;

    void process(std::int32_t frames, bool controlTick) override;

    StereoBuffer out;

    BufferInput in;

private:
    ModuleOwner* owner;
};
