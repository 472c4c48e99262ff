// The points of one block's parameter-change queues that the processor applies itself, engine
// parameters and the program change, in frame order; the points of the mapped MIDI controllers
// go to the block's MIDI instead. Storage is made once; what a hostile host sends beyond it is
// dropped, except each queue's last point, the value it ends on.
#pragma once

#include <array>

#include "formats/vst3/BlockMidi.h"
#include "formats/vst3/interfaces/ParameterChanges.h"

namespace vst3 {

struct ParameterPoint {
    int32 offset;  // 0..block frames: a point at the end applies after the block's audio
    int32 order;
    ParamID id;
    ParamValue value;  // never NaN
};

class ParameterPoints {
public:
    static constexpr int kCapacity = 2048;

    // Reads every queue, then puts the points in frame order: in one frame the program change
    // first, the others in the order they came.
    void read(IParameterChanges* changes, int32 blockFrames, BlockMidi& midi) {
        count = 0;
        if (!changes) return;
        if (const int32 queues = changes->getParameterCount(); queues > 0)
            readQueues(*changes, queues, blockFrames, midi);
    }

    int size() const { return count; }
    const ParameterPoint& operator[](int index) const {
        return points[static_cast<std::size_t>(index)];
    }

private:
    void readQueues(IParameterChanges& changes, int32 queues, int32 blockFrames, BlockMidi& midi);
    void readQueue(IParamValueQueue& queue, int32 blockFrames, BlockMidi& midi);

    std::array<ParameterPoint, kCapacity> points{};
    int count = 0;
    int32 pointsLeft = 0;  // of the block's reads
};

}  // namespace vst3
