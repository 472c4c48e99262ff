// An engine instance created by the plug-in's own VST entry point, with a host callback of the
// caller's: every format's modules make their engines exactly as a VST host makes one.
#pragma once

#include <memory>

#include "formats/common/EngineInstance.h"

// Null when the entry point gives no instance.
std::unique_ptr<EngineInstance> createEngineInstance(audioMasterCallback callback, void* user);
