// The signal types modules exchange: per-voice audio, stereo audio and per-voice control values.
#pragma once

#include <cstddef>

constexpr int kVoices = 8;
constexpr int kMaxFrames = 256;  // the longest sub-block the engine ever processes

// Audio of all eight voices for one sub-block, frame-major: frame f, voice v is f * 8 + v.
struct alignas(16) VoiceBuffer {
    float data[kMaxFrames * kVoices] = {};

    float* frame(int f) { return data + f * kVoices; }
    const float* frame(int f) const { return data + f * kVoices; }
};

// 256 stereo frames, interleaved left, right.
struct alignas(16) StereoBuffer {
    float data[kMaxFrames * 2] = {};

    float& left(int f) { return data[2 * f]; }
    float& right(int f) { return data[2 * f + 1]; }
    float left(int f) const { return data[2 * f]; }
    float right(int f) const { return data[2 * f + 1]; }
};

// One control value per voice, written at control rate.
struct alignas(16) VoiceValues {
    float value[kVoices] = {};

    float& operator[](int voice) { return value[voice]; }
    float operator[](int voice) const { return value[voice]; }
};
