// The ordered list of modules of one engine, between the chain's input and output stages.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/FloatControl.h"
#include "modules/InputStage.h"
#include "modules/OutputStage.h"
#include "modules/SignalInput.h"

class Module;
class ModuleOwner;

class ModuleRack {
public:
    static constexpr int kMaxModules = 20;

    explicit ModuleRack(ModuleOwner* owner);
    // The names below refer into this rack's own stages.
    ModuleRack(const ModuleRack&) = delete;
    ModuleRack& operator=(const ModuleRack&) = delete;

    // Registration order is processing order.
    void addModule(Module* module);
    void setSampleRate(std::int32_t rate);
    void broadcastParamChanged(std::int32_t index, float value);

    // One sub-block of n frames (1..256): the input stage, every module, then the output stage
    // into the host's outputs. Each cursor advances by n.
    void run(int n, const float*& in0, const float*& in1, float*& out0, float*& out1,
             bool controlTick);
    // The same with the modules run by runModules(n, controlTick), the cursors left where they
    // are: a patch that knows its modules calls each one directly, in the order they registered.
    // Its process call has flushed denormals already (ScopedFloatControl).
    template <class RunModules>
    void run(int n, const float* in0, const float* in1, float* out0, float* out1,
             bool controlTick, RunModules&& runModules) {
        inputStage.run(n, in0, in1);
        runModules(n, controlTick);
        outputStage.run(n, out0, out1);
    }

    int moduleCount() const { return count; }

    InputStage inputStage;
    OutputStage outputStage;
    // The stages' ends by the names the patch binds.
    StereoBuffer& hostInput = inputStage.buffer;
    StereoInput& output = outputStage.output;
    ScalarInput& volume = outputStage.volume;
    ScalarInput& pan = outputStage.pan;

private:
    ModuleOwner* owner;
    Module* modules[kMaxModules] = {};
    std::int32_t kinds[kMaxModules] = {};
    std::int32_t count = 0;
};
