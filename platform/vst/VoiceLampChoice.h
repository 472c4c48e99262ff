// A vendor-specific call of ours: the host chooses whether the editor shows the voice lamp, in
// place of the settings file, for pictures of the window in a known look.
#pragma once

#include "platform/vst/AEffect.h"

// effVendorSpecific with this index: a value of 0 leaves the lamp out of the editor from its
// next opening on, any other value shows it. Answers 1.
constexpr VstInt32 kVoiceLampChoiceCode = fourCharCode('M', 'l', 'V', 'L');
