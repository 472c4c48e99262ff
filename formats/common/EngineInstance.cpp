// Open on taking over, close on letting go, as hosts bracket an instance's life.
#include "formats/common/EngineInstance.h"

EngineInstance::EngineInstance(AEffect* effect, void* user) : instance(effect) {
    instance->user = user;
    dispatch(effOpen);
}

EngineInstance::~EngineInstance() {
    dispatch(effClose);
}
