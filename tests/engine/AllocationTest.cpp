// The audio path allocates nothing: every operator new in the process is counted while notes,
// controllers and blocks go through the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/TestSynth.h"

// GCC cannot see that these replace the global pair, and warns about malloc paired with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load()) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(AudioPath, AllocatesNothing) {
    TestSynth synth;
    ProbeModule probe(synth);
    float in0[1024] = {}, in1[1024] = {}, out0[1024], out1[1024];
    float* inputs[] = {in0, in1};
    float* outputs[] = {out0, out1};

    std::vector<VstMidiEvent> midiEvents;
    for (int i = 0; i < 32; ++i) {
        midiEvents.push_back(midi(i * 30, 0x90, 40 + i, 100));
        midiEvents.push_back(midi(i * 30 + 5, 0xB0, 7, i));
        midiEvents.push_back(midi(i * 30 + 9, 0xE0, 0, i));
        midiEvents.push_back(midi(i * 30 + 10, 0x80, 40 + i, 0));
    }
    std::vector<char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * midiEvents.size());
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = static_cast<VstInt32>(midiEvents.size());
    for (size_t i = 0; i < midiEvents.size(); ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&midiEvents[i]);

    RecordingHost::automations.reserve(100000);  // the test host's own records
    synth.resume();
    counting = true;
    for (int block = 0; block < 50; ++block) {
        synth.processEvents(list);
        synth.processReplacing(inputs, outputs, 1024);
        synth.setParameter(param::Cutoff, static_cast<float>(block) / 50.0f);  // from "the host"
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
