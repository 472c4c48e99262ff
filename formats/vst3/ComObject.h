// The reference counting and interface lookup every object of ours shares: born with one
// reference, deleted at the last release, and queryInterface answering FUnknown and each of the
// object's interfaces with their bases, as the pointer of that base, counted.
#pragma once

#include <atomic>
#include <type_traits>

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override {
        if (!obj) return kInvalidArgument;
        *obj = nullptr;
        if (!interfaceId) return kInvalidArgument;
        if (!(find<First>(interfaceId, obj) || (find<Rest>(interfaceId, obj) || ...)))
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override {
        const uint32 left = --references;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    // Interface I or one of its bases, as seen through I: FUnknown is found on the first.
    template <class I, class Seen = I>
    bool find(const char* interfaceId, void** obj) {
        if (sameUid(interfaceId, Seen::iid)) {
            *obj = static_cast<Seen*>(static_cast<I*>(this));
            return true;
        }
        if constexpr (std::is_same_v<Seen, FUnknown>) {
            return false;
        } else {
            return find<I, typename Seen::Base>(interfaceId, obj);
        }
    }

    std::atomic<uint32> references{1};
};

}  // namespace vst3
