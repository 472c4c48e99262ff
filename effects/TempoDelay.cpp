// The delay's length from the tempo, and its frames four at a time.
#include "effects/TempoDelay.h"

#include "modules/Quad.h"

TempoDelay::TempoDelay(float* left, float* right) : line{left, right} {}

void TempoDelay::configure(float wholeNote, float time, float feedbackAmount, float levelAmount) {
    // The product in single precision, truncated. Through 64 bits and masked, because a very slow
    // host tempo can make it 2^31 or more; masking keeps the length modulo the line.
    length = static_cast<std::int32_t>(
        static_cast<std::int64_t>(wholeNote * noteFractions[truncScale(time, kLastNote)]) &
        kLineMask);
    feedback = feedbackAmount * kMaxFeedback;
    level = levelAmount;
}

void TempoDelay::process(float* left, float* right, int frames) {
    if (frames < 4) return processFrames(left, right, frames);
    Block block{line[0], line[1], writePos, length, feedback, level};
    block.process(left, right, frames);
    writePos = block.pos;
}

// Under four frames none go four at once: frame by frame, without setting up the quads. Out of
// line, so that the blocks' way in stays short.
[[gnu::noinline]] void TempoDelay::processFrames(float* left, float* right, int frames) {
    Block block{line[0], line[1], writePos, length, feedback, level};
    for (int f = 0; f < frames; ++f) block.process(left[f], right[f]);
    writePos = block.pos;
}

void TempoDelay::Block::process(float* left, float* right, int frames) {
    // Four frames at once read four slots written at least four frames before (or, at length
    // 0, the very slots they are about to overwrite): only lengths 1 to 3 read a slot written
    // within the same four, and those go frame by frame. So do the frames where the read or the
    // write position wraps.
    const bool fourAtOnce = length == 0 || length >= 4;
    const Quad feedbackGain(feedback), levelGain(level), guard(kDenormalGuard);
    int f = 0;
    while (f < frames) {
        const std::int32_t write = (pos + 1) & kLineMask;
        const std::int32_t read = (write - length) & kLineMask;
        if (fourAtOnce && f + 4 <= frames && write + 4 <= kLineSamples &&
            read + 4 <= kLineSamples) {
            const Quad dL = Quad::loadUnaligned(lineL + read);
            const Quad dR = Quad::loadUnaligned(lineR + read);
            const Quad inL = Quad::loadUnaligned(left + f), inR = Quad::loadUnaligned(right + f);
            (dL * feedbackGain + inL + guard).storeUnaligned(lineL + write);
            (dR * feedbackGain + inR + guard).storeUnaligned(lineR + write);
            (dL * levelGain + inL).storeUnaligned(left + f);
            (dR * levelGain + inR).storeUnaligned(right + f);
            pos = (pos + 4) & kLineMask;
            f += 4;
        } else {
            process(left[f], right[f]);
            ++f;
        }
    }
}
