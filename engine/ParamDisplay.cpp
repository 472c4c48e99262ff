// A display truncates, so the nearest float to a displayed number may show one digit less
// (0.699999 is nearest 0.69999897, shown 0.699998); a float a step or two above shows it again.
#include "engine/ParamDisplay.h"

#include <cmath>

#include "platform/vst/Float2String.h"

namespace {

// Displays are 1e-6 apart; a number read from one lies far closer than this to it.
constexpr double kSameNumber = 1e-9;
// Floats lie at most 2^-24 apart within 0..1, far closer than displays, so one that shows a
// displayed number lies a step from the nearest float; a few more to spare.
constexpr int kNeighbours = 8;

// The display's digits over the power of ten of its decimals.
double displayedNumber(float value) {
    char text[kVstMaxParamStrLen + 1];
    paramDisplayText(value, text);
    double digits = 0.0, scale = 1.0;
    bool decimals = false;
    for (const char* c = text; *c; ++c) {
        if (*c == '.') {
            decimals = true;
            continue;
        }
        digits = digits * 10.0 + (*c - '0');
        if (decimals) scale *= 10.0;
    }
    return digits / scale;
}

bool shows(float value, double number) {
    return value >= 0.0f && value <= 1.0f &&
           std::fabs(displayedNumber(value) - number) < kSameNumber;
}

}  // namespace

float keptParamValue(float value, int steps) {
    if (std::isnan(value)) return 0.0f;
    float v = value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value);
    if (steps != 0) {
        const float scaled = v * static_cast<float>(steps);
        v = std::trunc(scaled) / static_cast<float>(steps);
    }
    return v;
}

void paramDisplayText(float value, char* text) {
    float2string(value, text, kVstMaxParamStrLen);
}

float paramValueShowing(double number, int steps) {
    const double clamped = !(number > 0.0) ? 0.0 : (number >= 1.0 ? 1.0 : number);
    // The truncated digits of a step such as 1/15 lie closest to that step.
    if (steps != 0)
        return keptParamValue(
            static_cast<float>(std::round(clamped * steps)) / static_cast<float>(steps), steps);
    const float nearest = static_cast<float>(clamped);
    if (shows(nearest, clamped)) return nearest;
    float above = nearest, below = nearest;
    for (int step = 0; step < kNeighbours; ++step) {
        above = std::nextafter(above, 2.0f);
        if (shows(above, clamped)) return above;
        below = std::nextafter(below, -1.0f);
        if (shows(below, clamped)) return below;
    }
    return nearest;
}
