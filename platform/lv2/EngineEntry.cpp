// The entry point the VST build exports, called from inside the LV2 modules.
#include "platform/lv2/EngineEntry.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

std::unique_ptr<EngineInstance> createEngineInstance(audioMasterCallback callback, void* user) {
    AEffect* effect = VSTPluginMain(callback);
    return effect ? std::make_unique<EngineInstance>(effect, user) : nullptr;
}
