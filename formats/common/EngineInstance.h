// One engine instance driven through its binary interface, as a VST host drives it; closed (and
// so deleted) with this object.
#pragma once

#include <atomic>
#include <cstdint>

#include "formats/common/HostCallback.h"
#include "platform/vst/AEffect.h"

class EngineInstance {
public:
    // Takes the instance over and opens it; HostCallback::answer finds `host` in effect->user
    // (calls made while the instance was being built came with no host yet; a null host answers
    // only the version).
    EngineInstance(AEffect* effect, HostCallback* host);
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
    // The voice lamp's state now (0 dark, 1 a voice, 2 notes held without one); any thread.
    std::int32_t voiceLampState() const {
        return lamp ? lamp->load(std::memory_order_relaxed) : 0;
    }

private:
    AEffect* instance;
    const std::atomic<std::int32_t>* lamp;
};
