// The host's lists of one block: its events, and its parameter changes in and out. Storage is
// made up front, so a block run through them allocates nothing on the host's side; a list can
// also claim more entries than it has, as a hostile host would.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "formats/vst3/ComObject.h"
#include "formats/vst3/interfaces/Events.h"
#include "formats/vst3/interfaces/ParameterChanges.h"

class EventList : public vst3::ComObject<vst3::IEventList> {
public:
    static constexpr int kCapacity = 1024;

    EventList() { events.reserve(kCapacity); }

    vst3::int32 PLUGIN_API getEventCount() override;
    vst3::tresult PLUGIN_API getEvent(vst3::int32 index, vst3::Event& e) override;
    vst3::tresult PLUGIN_API addEvent(vst3::Event& e) override;

    void add(const vst3::Event& event);
    static vst3::Event noteOn(vst3::int32 offset, int channel, int key, float velocity);
    static vst3::Event noteOff(vst3::int32 offset, int channel, int key);
    void clear();
    // getEventCount answers this many, whatever the list holds; none: the truth.
    void claimCount(std::optional<vst3::int32> count) { claimed = count; }

private:
    std::vector<vst3::Event> events;
    std::optional<vst3::int32> claimed;
};

class PointQueue : public vst3::ComObject<vst3::IParamValueQueue> {
public:
    static constexpr int kCapacity = 256;

    PointQueue() { points.reserve(kCapacity); }

    vst3::ParamID PLUGIN_API getParameterId() override { return id; }
    vst3::int32 PLUGIN_API getPointCount() override;
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                      vst3::ParamValue& value) override;
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                      vst3::int32& index) override;

    void reset(vst3::ParamID parameter);
    void claimCount(std::optional<vst3::int32> count) { claimed = count; }
    const std::vector<std::pair<vst3::int32, vst3::ParamValue>>& all() const { return points; }

private:
    vst3::ParamID id = 0;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points;
    std::optional<vst3::int32> claimed;
};

class ParameterChangeList : public vst3::ComObject<vst3::IParameterChanges> {
public:
    static constexpr int kQueues = 256;

    ParameterChangeList();

    vst3::int32 PLUGIN_API getParameterCount() override;
    vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id,
                                                        vst3::int32& index) override;

    // A point in the queue of id, added after the queue's others whatever its offset.
    void add(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    void clear();
    // The queue of id, null when the list has none.
    PointQueue* queueOf(vst3::ParamID id);
    void claimCount(std::optional<vst3::int32> count) { claimed = count; }

private:
    ~ParameterChangeList() override;
    int find(vst3::ParamID id) const;

    std::vector<PointQueue*> pool;
    int used = 0;
    std::optional<vst3::int32> claimed;
};
