// Points out of order, at offsets outside the block or without a number are taken as they can
// be: sorted, clamped, skipped.
#include "formats/vst3/ParameterPoints.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "formats/vst3/ParameterIds.h"

namespace vst3 {

namespace {

// A host that claims billions of queues or points is not waited for: a block reads this many
// points at most, over all its queues.
constexpr int32 kMaxQueuesRead = 4 * ParameterPoints::kCapacity;
constexpr int32 kMaxPointsRead = 16 * ParameterPoints::kCapacity;

}  // namespace

void ParameterPoints::readQueues(IParameterChanges& changes, int32 queues, int32 blockFrames,
                                 BlockMidi& midi) {
    pointsLeft = kMaxPointsRead;
    queues = std::min(queues, kMaxQueuesRead);
    for (int32 q = 0; q < queues; ++q)
        if (IParamValueQueue* queue = changes.getParameterData(q))
            readQueue(*queue, blockFrames, midi);
    // A program change goes first in its frame: the values set with it then stand.
    const auto rank = [](const ParameterPoint& point) {
        return std::tuple(point.offset, point.id != kProgramParamId, point.order);
    };
    const auto before = [&](const ParameterPoint& a, const ParameterPoint& b) {
        return rank(a) < rank(b);
    };
    if (count > 1) std::sort(points.begin(), points.begin() + count, before);
}

void ParameterPoints::readQueue(IParamValueQueue& queue, int32 blockFrames, BlockMidi& midi) {
    const ParamID id = queue.getParameterId();
    const std::optional<int> controller = controllerOf(id);
    if (!controller && !isEngineParam(id) && id != kProgramParamId) return;
    const int32 listed = std::clamp(queue.getPointCount(), 0, pointsLeft);
    pointsLeft -= listed;
    for (int32 i = 0; i < listed; ++i) {
        // Once full, only the queue's last point still replaces the newest one stored.
        const bool last = i == listed - 1;
        if (!controller && count == kCapacity && !last) continue;
        int32 offset = 0;
        ParamValue value = 0;
        if (queue.getPoint(i, offset, value) != kResultOk || std::isnan(value)) continue;
        offset = std::clamp<int32>(offset, 0, std::max<int32>(blockFrames, 0));
        if (controller) {
            midi.addController(offset, *controller, value);
            continue;
        }
        if (count == kCapacity) --count;
        points[static_cast<std::size_t>(count)] = {offset, count, id, value};
        ++count;
    }
}

}  // namespace vst3
