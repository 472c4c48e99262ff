// Indices out of range answer failure or null, as a careful host's lists do.
#include "tests/formats/vst3/ProcessLists.h"

using namespace vst3;

// A claimed count changes this answer alone: getEvent keeps checking against the stored events, so
// a caller that believes a larger claim gets kInvalidArgument past the real end.
int32 PLUGIN_API EventList::getEventCount() {
    return claimed ? *claimed : static_cast<int32>(events.size());
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e) {
    if (index < 0 || index >= static_cast<int32>(events.size())) return kInvalidArgument;
    e = events[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e) {
    // Refusing the 1025th event keeps push_back within the constructor's reserve, so it never
    // reallocates.
    if (events.size() == kCapacity) return kOutOfMemory;
    events.push_back(e);
    return kResultOk;
}

void EventList::add(const Event& event) {
    // addEvent takes a non-const reference, hence the copy. Its result is not passed on, so
    // callers keep within kCapacity.
    Event copy = event;
    addEvent(copy);
}

Event EventList::noteOn(int32 offset, int channel, int key, float velocity) {
    Event event{};
    event.sampleOffset = offset;
    event.type = Event::kNoteOnEvent;
    event.noteOn = {static_cast<int16>(channel), static_cast<int16>(key), 0.0f, velocity, 0, -1};
    return event;
}

Event EventList::noteOff(int32 offset, int channel, int key) {
    Event event{};
    event.sampleOffset = offset;
    event.type = Event::kNoteOffEvent;
    // The note id -1, for no id, comes fourth here but last in noteOn: the two structs order their
    // fields differently.
    event.noteOff = {static_cast<int16>(channel), static_cast<int16>(key), 0.5f, -1, 0.0f};
    return event;
}

void EventList::clear() {
    events.clear();
    claimed.reset();
}

int32 PLUGIN_API PointQueue::getPointCount() {
    return claimed ? *claimed : static_cast<int32>(points.size());
}

tresult PLUGIN_API PointQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= static_cast<int32>(points.size())) return kInvalidArgument;
    sampleOffset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

tresult PLUGIN_API PointQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    if (points.size() == kCapacity) return kOutOfMemory;
    // Taken before the append, so it names the new point: 3 when the queue held three.
    index = static_cast<int32>(points.size());
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

void PointQueue::reset(ParamID parameter) {
    id = parameter;
    // Clearing keeps the reserved storage, so a queue can serve another parameter without
    // allocating.
    points.clear();
    claimed.reset();
}

ParameterChangeList::ParameterChangeList() {
    for (int i = 0; i < kQueues; ++i) pool.push_back(new PointQueue);
}

ParameterChangeList::~ParameterChangeList() {
    for (PointQueue* queue : pool) queue->release();
}

int32 PLUGIN_API ParameterChangeList::getParameterCount() {
    return claimed ? *claimed : used;
}

IParamValueQueue* PLUGIN_API ParameterChangeList::getParameterData(int32 index) {
    return index >= 0 && index < used ? pool[static_cast<std::size_t>(index)] : nullptr;
}

int ParameterChangeList::find(ParamID id) const {
    // The search ends at used, since queues beyond it may still carry ids from an earlier block.
    for (int i = 0; i < used; ++i)
        if (pool[static_cast<std::size_t>(i)]->getParameterId() == id) return i;
    return -1;
}

IParamValueQueue* PLUGIN_API ParameterChangeList::addParameterData(const ParamID& id,
                                                                   int32& index) {
    // A parameter already listed gets its existing queue back, so an id occupies one queue at
    // most.
    if (const int found = find(id); found >= 0) {
        index = found;
        return pool[static_cast<std::size_t>(found)];
    }
    if (used == kQueues) return nullptr;
    index = used;
    // The reset happens here because clear() leaves old points and claims in the pooled queues.
    // Only then does used grow, so index and the returned queue name the same slot.
    pool[static_cast<std::size_t>(used)]->reset(id);
    return pool[static_cast<std::size_t>(used++)];
}

void ParameterChangeList::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0, point = 0;
    // Null once 256 different parameters are listed; the change is then dropped.
    if (IParamValueQueue* queue = addParameterData(id, index))
        queue->addPoint(offset, value, point);
}

void ParameterChangeList::clear() {
    used = 0;
    claimed.reset();
}

PointQueue* ParameterChangeList::queueOf(ParamID id) {
    const int found = find(id);
    return found < 0 ? nullptr : pool[static_cast<std::size_t>(found)];
}
