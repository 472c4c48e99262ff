// Open on taking over, close on letting go, as hosts bracket an instance's life.
#include "formats/common/EngineInstance.h"

EngineInstance::EngineInstance(AEffect* effect, HostCallback* host) : instance(effect) {
    instance->user = host;
    dispatch(effOpen);
}

EngineInstance::~EngineInstance() {
    dispatch(effClose);
}
