// The entry point the VST build exports, called from inside the LV2 modules.
#include "formats/lv2/EngineEntry.h"

// Through the VST 2.4 entry point rather than the engine's classes: the LV2 build then makes and
// drives exactly the instance a VST host gets, through the same binary interface.
extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

std::unique_ptr<EngineInstance> createEngineInstance(audioMasterCallback callback, void* user) {
    AEffect* effect = VSTPluginMain(callback);
    return effect ? std::make_unique<EngineInstance>(effect, user) : nullptr;
}
