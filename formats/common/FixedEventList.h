// The MIDI events of one stretch of a run as effProcessEvents takes them: room for as many events
// as the engine's queue holds, the rest of a crowded stretch dropped as the queue would drop them.
#pragma once

#include "engine/EventQueue.h"
#include "host/FixedVstEvents.h"

using FixedEventList = FixedVstEvents<EventQueue::kCapacity>;
