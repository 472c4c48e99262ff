// The plug-in's exported entry point, under both names hosts look for.
#include <new>

#include "engine/Marlune.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    return new (std::nothrow) Marlune(audioMaster);
}

extern "C" {

// On Windows the module definition file exports it, and "main" as its alias.
#ifdef _WIN32
AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
#else
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
#endif
    if (!audioMaster || !audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0)) return nullptr;
    try {
        AudioEffect* effect = createEffectInstance(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        // A partly built instance has released what it built; the host gets no effect.
        return nullptr;
    }
}

#ifndef _WIN32
// Older hosts look for "main"; on Linux it is an exported alias, not a program's main.
__attribute__((visibility("default"))) AEffect* vstMainAlias(audioMasterCallback audioMaster)
    __asm__("main") __attribute__((alias("VSTPluginMain")));
#endif
}
