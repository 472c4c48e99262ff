// The entry point the VST build exports, called from inside each format's modules.
#include "formats/common/EngineEntry.h"

// Through the VST 2.4 entry point rather than the engine's classes: each format then makes and
// drives exactly the instance a VST host gets, through the same binary interface.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

std::unique_ptr<EngineInstance> createEngineInstance(HostCallback* host) {
    AEffect* effect = VSTPluginMain(HostCallback::answer);
    return effect ? std::make_unique<EngineInstance>(effect, host) : nullptr;
}
