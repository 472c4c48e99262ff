// The editor's edits on their way to the host: gesture starts and ends and new values, pushed on
// the main thread as the engine reports them, taken on whichever thread next processes or
// flushes. One writer, one reader, fixed storage, no lock; a full queue drops what comes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "formats/clap/abi/Events.h"

struct Edit {
    std::uint16_t type;  // CLAP_EVENT_PARAM_GESTURE_BEGIN, _END or CLAP_EVENT_PARAM_VALUE
    clap_id param;
    float value;  // the engine's, for a value
};

class EditQueue {
public:
    static constexpr std::uint32_t kCapacity = 1024;

    bool push(const Edit& edit) {
        const std::uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) == kCapacity) return false;
        slots[tail % kCapacity] = edit;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Whether the reader has something to pop.
    bool waiting() const {
        return read.load(std::memory_order_relaxed) != written.load(std::memory_order_acquire);
    }

    bool pop(Edit& edit) {
        const std::uint32_t head = read.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) return false;
        edit = slots[head % kCapacity];
        read.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<Edit, kCapacity> slots{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> read{0};
};
