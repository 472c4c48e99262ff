// A feedback delay on both channels whose length is a note value at the host tempo.
#pragma once

#include <cstdint>

#include "modules/NumericHelpers.h"

class TempoDelay {
public:
    static constexpr int kLineSamples = 1 << 20;  // 2^20 floats, ~23.8 s at 44.1 kHz
    static constexpr std::int32_t kLineMask = kLineSamples - 1;
    // The time selects index trunc(9 * time): 1/1 only at exactly 1.
    static constexpr std::int32_t kLastNote = 9;
    // Delay note values as fractions of a whole note.
    static constexpr float noteFractions[kLastNote + 1] = {
        1.0f / 32, 1.0f / 24, 1.0f / 16, 1.0f / 12, 1.0f / 8,
        1.0f / 6,  1.0f / 4,  1.0f / 3,  1.0f / 2,  1.0f};
    static constexpr float kMaxFeedback = 0.9f;
    static constexpr float kDenormalGuard = 1e-12f;  // keeps the recirculation off denormals

    // Two zeroed lines of kLineSamples floats, left and right, which the caller keeps.
    TempoDelay(float* left, float* right);

    // For the next blocks: the note value that time (0..1) selects, at wholeNote samples per
    // whole note, with feedback and level (0..1).
    void configure(float wholeNote, float time, float feedback, float level);

    // Frames 0..frames-1 of both channels in place: the line takes the input plus the fed-back
    // echo, the output is the input plus the echo at the level.
    void process(float* left, float* right, int frames);

private:
    // Calls of under four frames.
    void processFrames(float* left, float* right, int frames);

    // The delay as the frames of one block use it, a local of the frame loop so that its state
    // stays in registers.
    struct Block {
        // One frame in place.
        void process(float& left, float& right) {
            pos = (pos + 1) & kLineMask;
            const std::int32_t r = (pos - length) & kLineMask;
            const float dL = lineL[r];
            const float dR = lineR[r];
            lineL[pos] = dL * feedback + left + kDenormalGuard;
            lineR[pos] = dR * feedback + right + kDenormalGuard;
            left = dL * level + left;
            right = dR * level + right;
        }
        // Frames 0..frames-1 in place, as process on each in turn.
        void process(float* left, float* right, int frames);

        float* lineL;
        float* lineR;
        std::int32_t pos;
        std::int32_t length;
        float feedback;
        float level;
    };

    float* line[2];
    std::int32_t writePos = 0;
    std::int32_t length = 0;  // in samples, modulo the line
    float feedback = 0.0f;    // already scaled by kMaxFeedback
    float level = 0.0f;
};
