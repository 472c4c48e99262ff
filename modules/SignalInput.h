// Module inputs: one pointer each, bound once by the patch and read with a plain load. An
// unbound input reads a shared silent default of its kind.
#pragma once

#include <atomic>

#include "modules/Buffers.h"

// Shared defaults, never written.
extern const std::atomic<float> zeroScalar;
extern const VoiceValues zeroVoices;
extern const VoiceBuffer silentVoiceBuffer;
extern const StereoBuffer silentStereoBuffer;

// What a scalar input reads: one live normalized value, written by whichever thread sets it and
// read by the audio thread. The engine's parameter records are sources of this kind.
struct ScalarSource {
    std::atomic<float> value{0.0f};
};
static_assert(std::atomic<float>::is_always_lock_free);

// A source holding a fixed value, so an input binds to it as to a parameter.
struct ConstSource : ScalarSource {
    explicit ConstSource(float fixedValue) { value.store(fixedValue, std::memory_order_relaxed); }
};
extern const ConstSource constSourceHalf;  // 0.5
extern const ConstSource constSourceOne;   // 1.0

// Reads the live normalized value of a parameter (or constant) record.
class ScalarInput {
public:
    void bind(const ScalarSource* record) { source = record ? &record->value : &zeroScalar; }
    float operator()() const { return source->load(std::memory_order_relaxed); }

private:
    const std::atomic<float>* source = &zeroScalar;
};

class VoiceInput {
public:
    void bind(const VoiceValues* values) { source = values ? values : &zeroVoices; }
    float operator[](int voice) const { return (*source)[voice]; }
    const VoiceValues& values() const { return *source; }

private:
    const VoiceValues* source = &zeroVoices;
};

class BufferInput {
public:
    void bind(const VoiceBuffer* buffer) { source = buffer ? buffer : &silentVoiceBuffer; }
    const VoiceBuffer& buffer() const { return *source; }

private:
    const VoiceBuffer* source = &silentVoiceBuffer;
};

class StereoInput {
public:
    void bind(const StereoBuffer* buffer) { source = buffer ? buffer : &silentStereoBuffer; }
    const StereoBuffer& buffer() const { return *source; }

private:
    const StereoBuffer* source = &silentStereoBuffer;
};
