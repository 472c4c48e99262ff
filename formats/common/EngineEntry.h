// An engine instance created by the plug-in's own VST entry point, answered by the caller's
// HostCallback: every format's modules make their engines exactly as a VST host makes one.
#pragma once

#include <memory>

#include "formats/common/EngineInstance.h"

// Null when the entry point gives no instance; a null host answers only the version.
std::unique_ptr<EngineInstance> createEngineInstance(HostCallback* host);
