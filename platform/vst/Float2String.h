// The interface's conventional number text: integer digits, a point, then as many fraction digits
// as fill maxLen characters, every digit truncated, never rounded.
#pragma once

#include "platform/vst/AEffect.h"

// text must hold maxLen + 1 bytes; numbers too wide for the limit read "Huge!".
void float2string(float value, char* text, VstInt32 maxLen);
