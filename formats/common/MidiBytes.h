// The MIDI the formats hand the engine: status bytes, and the data bytes made of a host's
// normalized values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace midi {

constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kPolyPressure = 0xA0;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kPitchBendChange = 0xE0;
constexpr std::uint8_t kSystem = 0xF0;
constexpr std::uint8_t kSustainPedal = 64;  // the controller that holds released notes
constexpr int kKeys = 128;
constexpr int kBendSteps = 16383;  // pitch bend's 14 bits

constexpr bool validKey(int key) { return key >= 0 && key < kKeys; }

// A value in 0..1 on a scale of `steps`, rounded as hosts made it; -1 for no number.
inline int scaled(double value, int steps) {
    if (std::isnan(value)) return -1;
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * steps));
}

// A note-on's velocity byte: velocity 0 stays a note off, as in MIDI, and a quieter touch than
// 1/127 still sounds. `velocity` is a number.
inline std::uint8_t noteOnVelocity(double velocity) {
    return static_cast<std::uint8_t>(velocity > 0.0 ? std::max(scaled(velocity, 127), 1) : 0);
}

}  // namespace midi
