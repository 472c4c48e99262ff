// The ordered list of modules of one engine and the output stage that follows them.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/SignalInput.h"

class Module;
class ModuleOwner;

class ModuleRack {
public:
    static constexpr int kMaxModules = 20;

    explicit ModuleRack(ModuleOwner* owner);

    // Registration order is processing order.
    void addModule(Module* module);
    void setSampleRate(std::int32_t rate);
    void broadcastParamChanged(std::int32_t index, float value);

    // One sub-block of n frames (1..256): copy the host input, run every module, then volume,
    // pan and soft clip into the host's outputs. Each cursor advances by n.
    void run(int n, const float*& in0, const float*& in1, float*& out0, float*& out1,
             bool controlTick);

    int moduleCount() const { return count; }

    StereoInput output;
    StereoBuffer hostInput;
    // The output stage's gain and balance: the engine binds its "Volume" and "Pan".
    ScalarInput volume;
    ScalarInput pan;

private:
    ModuleOwner* owner;
    Module* modules[kMaxModules] = {};
    std::int32_t kinds[kMaxModules] = {};
    std::int32_t count = 0;
};
