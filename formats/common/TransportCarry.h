// The host's time carried forward over the frames a rolling transport has moved since the host
// stated it: the beats it moved at its tempo.
#pragma once

#include <cmath>

namespace transport {

constexpr double kSecondsPerMinute = 60.0;

// A tempo the engine can count with: given, a finite number and positive.
inline bool usableTempo(bool given, double tempo) {
    return given && std::isfinite(tempo) && tempo > 0.0;
}

// The quarter notes `frames` frames move at `tempo` quarter notes a minute; 0 without a rate.
inline double quarterNotesOver(double frames, double tempo, double sampleRate) {
    return sampleRate > 0.0 ? frames * tempo / (kSecondsPerMinute * sampleRate) : 0.0;
}

}  // namespace transport
