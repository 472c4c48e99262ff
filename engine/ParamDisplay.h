// What a host is shown of a parameter and the way back from it: the value setParameter keeps, the
// display of a kept value, and a kept value that shows a number read from a display.
#pragma once

#include "platform/vst/AEffect.h"

// setParameter's value for `value`: clamped to 0..1 (no number as 0) and, for a parameter of
// `steps` steps, truncated to the grid k / steps in single precision. `steps` 0 is continuous.
float keptParamValue(float value, int steps);

// The display of a held value: float2string's kVstMaxParamStrLen characters, the first six
// decimals truncated. `text` holds kVstMaxParamStrLen + 1 bytes.
void paramDisplayText(float value, char* text);

// A kept value whose display reads as `number`, so that a displayed text typed back in shows
// again as itself; the nearest kept value when no display reads as it. A number outside 0..1 is
// taken at the nearer end.
float paramValueShowing(double number, int steps);
