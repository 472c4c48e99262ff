// A reverb of two banks of twelve parallel feedback combs, one bank per channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modules/Buffers.h"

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

    static constexpr std::int32_t kShortestComb = 601;  // of both banks
    static constexpr std::int32_t kLongestComb = 1153;

    // Seconds to fall by 60 dB at the time control (0..1).
    static double decaySeconds(float time) {
        return kDecaySpanSeconds * time + kShortestDecaySeconds;
    }

    // Zeroed storage of kStorageFloats, the left bank then the right, which the caller keeps.
    explicit CombReverb(float* storage);

    // Comb gains for a decay to -60 dB in 3.9 * time + 0.1 seconds (time 0..1) at the sample
    // rate, the level of the echoes and the separation of the banks (0..1).
    void update(double sampleRate, float time, float level, float stereo);

    // For the next blocks: the decay time as it stands now; 0 switches the reverb off.
    void configure(float time) { decayTime = time; }

    // Frames 0..frames-1 (1..256) of both channels in place, when on: each bank takes its own
    // channel and both return to both sides. Off while its level or the time is 0: the frames
    // pass and the combs stand still.
    void process(float* left, float* right, int frames);

private:
    static constexpr double kDecaySpanSeconds = 3.9;
    static constexpr double kShortestDecaySeconds = 0.1;
    // Below this many frames the combs' setting up costs more than the frames: frame by frame,
    // comb after comb, the same operations.
    static constexpr int kFramesForBlocks = 4;
    void processFrames(float* left, float* right, int frames);
    // The frames with every comb reading lap - its length slots from where it writes (0 or a
    // whole ring), or, for kAnyLap, wherever its ring's end falls.
    static constexpr std::int32_t kAnyLap = -1;
    template <std::int32_t lap>
    void runFrames(float* left, float* right, int frames);
    // Every comb over frames 0..frames-1 of a block whose write slots do not pass the rings'
    // end, the sums mixed into the channels frame by frame: comb k of bank c reads frame i at
    // readAt(bank c at write, c, k) + i.
    template <class ReadAt>
    void runCombs(std::int32_t write, float* left, float* right, int frames, ReadAt readAt);
    // The same, wherever the reads fall.
    void runStraight(std::int32_t write, float* left, float* right, int frames);
    // A block whose write slots pass the rings' end (once in 2048 frames), in two parts.
    void runAcrossTheRingsEnd(std::int32_t write, float* left, float* right, int frames);
    // Each comb whose frames of reads pass its ring's end gets them in a row, and reads there.
    void layOutAcrossTheEnd(const float* (&reads)[2][kCombs], int frames);

    float* bank[2];  // comb j's ring of 2048 slots starts at element j * 2048
    std::int32_t writePos = 0;  // the slot written last, the same in every comb
    float combGain[2][kCombs] = {};
    alignas(16) float combGainLanes[2][kCombs][4] = {};  // each gain four times, for the blocks
    // Comb j's gains of both banks side by side (left, right, 0, 0), for the frames.
    alignas(16) float combGainPairs[kCombs][4] = {};
    float reverbGain = 0.0f;
    float reverbSpread = 0.0f;
    float decayTime = 0.0f;  // the time control as configure last read it
    // A block's reads of the combs whose reads pass their ring's end in it, in a row each.
    float acrossTheEnd[2 * kCombs][kMaxFrames];
};
