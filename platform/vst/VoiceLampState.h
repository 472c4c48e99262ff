// Vendor-specific calls of ours that carry the voice lamp's state from the instance that plays to
// a window on an engine of its own that never plays, as the VST3 and LV2 windows are.
#pragma once

#include "platform/vst/AEffect.h"

// The states, VoiceLamp::State's numbers: 0 dark, 1 a voice, 2 notes held without one.
constexpr VstInt32 kVoiceLampStates = 3;

// effVendorSpecific with this index answers where the lamp's state is kept: one
// std::atomic<std::int32_t>, living as long as the instance, which any thread (the audio thread
// too) reads with relaxed loads. Asked once, so that reading it each block costs one load.
constexpr VstInt32 kVoiceLampWhereCode = fourCharCode('M', 'l', 'V', 'W');
// effVendorSpecific with this index shows the state `value` in this instance's lamp (any other
// number shows it dark) until the next block this instance processes measures its own. Answers 1.
constexpr VstInt32 kVoiceLampShowCode = fourCharCode('M', 'l', 'V', 'S');
