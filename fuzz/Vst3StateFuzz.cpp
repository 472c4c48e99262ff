// Hostile VST3 state streams: whatever the bytes, and however few of them each read brings, the
// component's setState and the controller's setComponentState and setState never crash, never
// read past the stream, and leave every parameter a finite value in 0..1. The first byte sets
// how many bytes each read may bring (0: all it asks for).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Marlune.h"
#include "formats/vst3/Vst3Controller.h"
#include "formats/vst3/Vst3Processor.h"
#include "tests/formats/vst3/MemoryStream.h"

// The engines' entry point, as the module has it; a program cannot have its "main" alias.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    return (new Marlune(audioMaster))->getAeffect();
}

namespace {

struct Instance {
    Instance() {
        component->initialize(nullptr);
        controller->initialize(nullptr);
    }
    vst3::Vst3Processor* component = new vst3::Vst3Processor;
    vst3::Vst3Controller* controller = new vst3::Vst3Controller;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Instance* instance = new Instance;
    if (size == 0) return 0;
    auto* stream = new MemoryStream(std::vector<std::uint8_t>(data + 1, data + size));
    stream->limitEachCall(data[0] & 7);
    instance->component->setState(stream);
    stream->rewind();
    instance->controller->setComponentState(stream);
    stream->rewind();
    instance->controller->setState(stream);
    stream->release();
    for (vst3::ParamID i = 0; i < 68; ++i) {
        const double value = instance->controller->getParamNormalized(i);
        if (!(value >= 0.0 && value <= 1.0)) {
            std::fprintf(stderr, "vst3_state_fuzz: parameter %u is %g\n", i, value);
            std::abort();
        }
    }
    return 0;
}
