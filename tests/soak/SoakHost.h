// The soak's host: it answers the version query and the time query, with a transport whose tempo
// the scenario moves between blocks, or no time information at all.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst/AEffect.h"

class SoakHost {
public:
    // The callback answers for one host at a time: the one constructed last and still alive.
    SoakHost();
    ~SoakHost();
    SoakHost(const SoakHost&) = delete;
    SoakHost& operator=(const SoakHost&) = delete;

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt);

    // Between blocks only, on the audio loop's thread (the engine asks for the time there).
    void setTempo(double bpm) { time.tempo = bpm; }
    void setTimePresent(bool present) { timePresent = present; }
    void setSampleRate(double rate) { time.sampleRate = rate; }
    void setBlockSize(int frames) { blockSize = frames; }
    // A loop or a relocation of the transport: the song position jumps.
    void locate(double ppq) { time.ppqPos = ppq; }
    void advance(int frames);

    double tempo() const { return time.tempo; }
    std::int64_t automations() const { return automationCount.load(std::memory_order_relaxed); }
    std::int64_t timeQueries() const { return timeQueryCount; }

private:
    VstIntPtr answer(VstInt32 opcode);

    VstTimeInfo time{};
    bool timePresent = true;
    int blockSize = 512;
    std::atomic<std::int64_t> automationCount{0};
    std::int64_t timeQueryCount = 0;
};
