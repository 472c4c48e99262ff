// A reverb of two banks of twelve parallel feedback combs, one bank per channel.
#pragma once

#include <cstddef>
#include <cstdint>

class CombReverb {
public:
    static constexpr int kCombs = 12;
    static constexpr int kSlots = 2048;  // 2^11 slots, more than the longest comb of 1153
    static constexpr std::int32_t kSlotMask = kSlots - 1;
    static constexpr std::size_t kBankFloats = kSlots * kCombs;
    static constexpr std::size_t kStorageFloats = 2 * kBankFloats;
    // Each bank's share of each side without separation; the spread moves them apart.
    static constexpr float kEvenShare = 0.5f;

    // Comb lengths in samples, the same at every rate; left bank, then right.
    static constexpr std::int32_t combDelay[2][kCombs] = {
        {601, 647, 701, 757, 797, 857, 907, 957, 997, 1049, 1103, 1151},
        {613, 653, 691, 751, 809, 853, 911, 953, 1009, 1051, 1109, 1153},
    };

    // The reverb as the frames of one block use it, a local of the frame loop so that its state
    // stays in registers.
    class Block {
    public:
        // One frame in place, when on: each bank takes its own channel, both return to both
        // sides.
        void process(float& left, float& right) {
            if (!on) return;
            // Both banks in one pass: two independent sums, each still in comb order.
            pos = (pos + 1) & kSlotMask;
            float* const slotL = combL + pos * kCombs;
            float* const slotR = combR + pos * kCombs;
            float sumL = 0.0f;
            float sumR = 0.0f;
            for (int j = 0; j < kCombs; ++j) {
                const std::int32_t readL = ((pos - combDelay[0][j]) & kSlotMask) * kCombs + j;
                const std::int32_t readR = ((pos - combDelay[1][j]) & kSlotMask) * kCombs + j;
                const float echoL = combL[readL] * gains[0][j];
                const float echoR = combR[readR] * gains[1][j];
                slotL[j] = left + echoL;
                slotR[j] = right + echoR;
                sumL += echoL;
                sumR += echoR;
            }
            left += (ownShare * sumL + otherShare * sumR) * level;
            right += (ownShare * sumR + otherShare * sumL) * level;
        }

    private:
        friend class CombReverb;
        float* combL;
        float* combR;
        std::int32_t pos;
        bool on;
        float gains[2][kCombs];
        float level;
        float ownShare;
        float otherShare;
    };

    // Zeroed storage of kStorageFloats, the left bank then the right, which the caller keeps.
    explicit CombReverb(float* storage);

    // Comb gains for a decay to -60 dB in 3.9 * time + 0.1 seconds (time 0..1) at the sample
    // rate, the level of the echoes and the separation of the banks (0..1).
    void update(double sampleRate, float time, float level, float stereo);

    // A block with the settings of the last update: off, the combs left as they are, while its
    // level or the time is 0.
    Block beginBlock(float time) const {
        Block block;
        block.combL = bank[0];
        block.combR = bank[1];
        block.pos = writePos;
        block.on = reverbGain != 0.0f && time != 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < kCombs; ++j) block.gains[c][j] = combGain[c][j];
        block.level = reverbGain;
        block.ownShare = kEvenShare + reverbSpread;
        block.otherShare = kEvenShare - reverbSpread;
        return block;
    }
    // Keeps where the block has written to.
    void endBlock(const Block& block) { writePos = block.pos; }

private:
    float* bank[2];  // slot s of comb j is element s * 12 + j
    std::int32_t writePos = 0;
    float combGain[2][kCombs] = {};
    float reverbGain = 0.0f;
    float reverbSpread = 0.0f;
};
