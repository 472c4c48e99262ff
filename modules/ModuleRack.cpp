// Running the chain of one sub-block: host input, modules, output stage.
#include "modules/ModuleRack.h"

#include <cassert>

#include "modules/Module.h"

// Rates, parameter changes and audio reach the modules in registration order; the rack keeps plain
// pointers and deletes none.
ModuleRack::ModuleRack(ModuleOwner* engine) : owner(engine) {}

void ModuleRack::addModule(Module* module) {
    assert(count < kMaxModules);
    modules[count] = module;
    // Modules register from their own constructors, so this virtual call resolves to the class
    // being constructed.
    kinds[count] = module->getKind();
    ++count;
}

void ModuleRack::setSampleRate(std::int32_t rate) {
    for (int i = 0; i < count; ++i) modules[i]->setSampleRate(rate);
}

void ModuleRack::broadcastParamChanged(std::int32_t index, float value) {
    for (int i = 0; i < count; ++i) modules[i]->paramChanged(index, value);
}

void ModuleRack::run(int n, const float*& in0, const float*& in1, float*& out0, float*& out1,
                     bool controlTick) {
    // The overload called next leaves denormal flushing to its caller.
    enableFlushToZero();
    run(n, in0, in1, out0, out1, controlTick, [this](int frames, bool tick) {
        for (int i = 0; i < count; ++i) modules[i]->process(frames, tick);
    });
    // That overload took the cursors by value, so they advance only here.
    in0 += n;
    in1 += n;
    out0 += n;
    out1 += n;
}
