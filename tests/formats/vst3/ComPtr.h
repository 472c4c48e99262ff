// One counted reference to an object of the interface, released when the holder goes.
#pragma once

#include <utility>

#include "formats/vst3/interfaces/Types.h"

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* object) : held(object) {}
    ~ComPtr() { reset(); }
    ComPtr(ComPtr&& other) noexcept : held(std::exchange(other.held, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            held = std::exchange(other.held, nullptr);
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // A new object of ours, born with the one reference this holder keeps.
    template <class... Args>
    static ComPtr make(Args&&... args) {
        return ComPtr(new T(std::forward<Args>(args)...));
    }

    // The object's interface I, counted; empty when it has none.
    template <class I>
    ComPtr<I> as() const {
        void* found = nullptr;
        if (!held || held->queryInterface(I::iid.bytes, &found) != vst3::kResultOk) return {};
        return ComPtr<I>(static_cast<I*>(found));
    }

    void reset() {
        if (held) held->release();
        held = nullptr;
    }
    T* get() const { return held; }
    T* operator->() const { return held; }
    T& operator*() const { return *held; }
    explicit operator bool() const { return held != nullptr; }

private:
    T* held = nullptr;
};
