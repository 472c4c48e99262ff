// One engine instance driven through its binary interface, as a VST host drives it; closed (and
// so deleted) with this object.
#pragma once

#include "platform/vst/AEffect.h"

// What our wrappers answer the engine's audioMasterVersion: a VST 2.4 host.
constexpr VstIntPtr kHostVersion = 2400;

class EngineInstance {
public:
    // Takes the instance over and opens it; the host callback finds `user` in effect->user
    // (calls made while the instance was being built came with no user yet).
    EngineInstance(AEffect* effect, void* user);
    ~EngineInstance();

    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    AEffect* effect() const { return instance; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0) const {
        return instance->dispatcher(instance, opcode, index, value, ptr, opt);
    }
    void setParameter(VstInt32 index, float value) const {
        instance->setParameter(instance, index, value);
    }
    float getParameter(VstInt32 index) const { return instance->getParameter(instance, index); }

private:
    AEffect* instance;
};
