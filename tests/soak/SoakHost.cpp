/*
 * Answers the plug-in's callback with a version, a transport clock and a few settings. The
 * callback is static and gets no host passed in, so the constructor stores the live one in
 * activeHost and each call looks it up there. Between blocks, advance moves the clock that time
 * queries point to.
 */
#include "tests/soak/SoakHost.h"

#include <cmath>

namespace {
std::atomic<SoakHost*> activeHost{nullptr};
}

SoakHost::SoakHost() {
    time.sampleRate = 44100.0;
    time.tempo = 120.0;
    time.timeSigNumerator = 4;
    time.timeSigDenominator = 4;
    time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    activeHost.store(this);
}

SoakHost::~SoakHost() {
    SoakHost* self = this;
    // Clears the pointer only if it still names this host, so destroying an older one leaves a
    // newer one in place.
    activeHost.compare_exchange_strong(self, nullptr);
}

VstIntPtr SoakHost::callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    SoakHost* host = activeHost.load();
    // Answered without using the host, so it works with none alive.
    if (opcode == audioMasterVersion) return kVstVersion;
    return host ? host->answer(opcode) : 0;
}

VstIntPtr SoakHost::answer(VstInt32 opcode) {
    switch (opcode) {
    case audioMasterGetTime:
        ++timeQueryCount;
        return timePresent ? reinterpret_cast<VstIntPtr>(&time) : 0;
    case audioMasterAutomate: automationCount.fetch_add(1, std::memory_order_relaxed); return 1;
    case audioMasterGetSampleRate: return static_cast<VstIntPtr>(time.sampleRate);
    case audioMasterGetBlockSize: return blockSize;
    case audioMasterWantMidi: return 1;
    default: return 0;
    }
}

void SoakHost::advance(int frames) {
    time.samplePos += frames;
    // A tempo that is no number leaves the song position where it is, as a stopped transport.
    if (std::isfinite(time.tempo) && time.tempo > 0.0 && time.sampleRate > 0.0)
        time.ppqPos += frames * time.tempo / 60.0 / time.sampleRate;
    time.nanoSeconds = time.samplePos / time.sampleRate * 1e9;
}
