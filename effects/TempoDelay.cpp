// The delay's lines.
#include "effects/TempoDelay.h"

TempoDelay::TempoDelay(float* left, float* right) : line{left, right} {}
