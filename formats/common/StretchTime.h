// The engine's time over a host block: the record is built where the host states its time, and
// each stretch only carries its two positions forward over the frames the transport has rolled
// since. A host that states the same time as before but for its positions has only those
// written, as a rolling transport moves every block.
#pragma once

#include <bit>
#include <cstdint>

#include "formats/common/TransportCarry.h"
#include "platform/vst/AEffect.h"

// The same number to the bit: a host's field unchanged, NaN or not.
inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class StretchTime {
public:
    // The host states no time: the engine keeps its own.
    void clear() { known = false; }
    // The host states its time at `frame` of the block: a record of zeros for the format to fill,
    // then to settle.
    VstTimeInfo& state(std::uint32_t frame) {
        known = true;
        since = frame;
        info = VstTimeInfo{};
        return info;
    }
    // The filled record's positions are where the transport stands at its frame. While it plays,
    // samplePos moves with the frames where `samplesCounted`, and a valid ppqPos moves at a
    // valid tempo.
    void settle(bool samplesCounted) {
        const bool rolling = (info.flags & kVstTransportPlaying) != 0;
        const VstInt32 beats = kVstPpqPosValid | kVstTempoValid;
        const bool rated = info.sampleRate > 0.0;
        samplesMove = rolling && samplesCounted;
        beatTempo = rolling && rated && (info.flags & beats) == beats ? info.tempo : 0.0;
        minuteFrames = rated ? transport::kSecondsPerMinute * info.sampleRate : 1.0;
        move(since, info.samplePos, info.ppqPos);
    }
    // The host states its time at `frame` again, as last stated but for its two positions: the
    // record keeps every other field.
    void move(std::uint32_t frame, double samplePos, double ppqPos) {
        since = frame;
        // As a position carried over no frames comes out: a -0 becomes 0.
        sampleStart = samplePos + 0.0;
        beatStart = ppqPos + 0.0;
    }
    // What audioMasterGetTime answers at `frame` of the block; null without a time. The quarter
    // notes moved come out as transport::quarterNotesOver counts them.
    const VstTimeInfo* at(std::uint32_t frame) {
        if (!known) return nullptr;
        info.samplePos = sampleStart;
        info.ppqPos = beatStart;
        if (frame > since) {
            const double moved = static_cast<double>(frame - since);
            if (samplesMove) info.samplePos += moved;
            info.ppqPos += moved * beatTempo / minuteFrames;
        }
        return &info;
    }

private:
    VstTimeInfo info{};
    bool known = false;
    bool samplesMove = false;
    std::uint32_t since = 0;
    double sampleStart = 0.0;
    double beatStart = 0.0;
    double beatTempo = 0.0;  // 0 where the beats stand still
    double minuteFrames = 1.0;
};
