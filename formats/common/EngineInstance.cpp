// Open on taking over, close on letting go, as hosts bracket an instance's life.
#include "formats/common/EngineInstance.h"

#include "platform/vst/VoiceLampState.h"

EngineInstance::EngineInstance(AEffect* effect, HostCallback* host) : instance(effect) {
    instance->user = host;
    dispatch(effOpen);
    lamp = reinterpret_cast<const std::atomic<std::int32_t>*>(
        dispatch(effVendorSpecific, kVoiceLampWhereCode));
}

EngineInstance::~EngineInstance() {
    dispatch(effClose);
}
