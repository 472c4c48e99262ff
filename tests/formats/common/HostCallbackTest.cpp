// The one audioMaster switch: the version whoever asks, each served call through its hook, and 0
// for what a format does not serve and for an instance that has no host yet.
#include <gtest/gtest.h>

#include "formats/common/HostCallback.h"

namespace {

// Gives each hook an answer of its own, so a call routed to the wrong hook shows in the number
// returned.
class ServingHost : public HostCallback {
public:
    // Starts at -1, an index no test sends, until the hook records one.
    VstInt32 automatedIndex = -1;
    float automatedValue = 0.0f;
    VstTimeInfo time{};

private:
    const VstTimeInfo* timeNow() override { return &time; }
    VstIntPtr automated(VstInt32 index, float value) override {
        automatedIndex = index;
        automatedValue = value;
        return 11;
    }
    // Adding the index proves that it arrived: 3 gives 103 here and 203 from editEnded.
    VstIntPtr editBegun(VstInt32 index) override { return 100 + index; }
    VstIntPtr editEnded(VstInt32 index) override { return 200 + index; }
    VstIntPtr rateNow() override { return 48000; }
    VstIntPtr blockSizeNow() override { return 256; }
};

// Serves nothing: every hook as the base leaves it.
class SilentHost : public HostCallback {};

// Calls through an effect whose user field holds the host, which is where the switch finds it; a
// null host stands for an instance that has none yet. The effect lives only for this call.
VstIntPtr ask(HostCallback* host, VstInt32 opcode, VstInt32 index = 0, float opt = 0.0f) {
    AEffect effect{};
    effect.user = host;
    return HostCallback::answer(&effect, opcode, index, 0, nullptr, opt);
}

TEST(HostCallback, AnswersTheVersionToAnyone) {
    EXPECT_EQ(HostCallback::answer(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    EXPECT_EQ(ask(nullptr, audioMasterVersion), 2400);
    SilentHost host;
    EXPECT_EQ(ask(&host, audioMasterVersion), 2400);
}

TEST(HostCallback, PassesEachServedCallToItsHook) {
    ServingHost host;
    EXPECT_EQ(ask(&host, audioMasterAutomate, 7, 0.25f), 11);
    EXPECT_EQ(host.automatedIndex, 7);
    // 0.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(host.automatedValue, 0.25f);
    EXPECT_EQ(ask(&host, audioMasterBeginEdit, 3), 103);
    EXPECT_EQ(ask(&host, audioMasterEndEdit, 3), 203);
    EXPECT_EQ(ask(&host, audioMasterGetSampleRate), 48000);
    EXPECT_EQ(ask(&host, audioMasterGetBlockSize), 256);
    // The time comes back as a pointer carried in the integer result, so the address itself is
    // compared.
    EXPECT_EQ(ask(&host, audioMasterGetTime), reinterpret_cast<VstIntPtr>(&host.time));
}

TEST(HostCallback, AnswersZeroForWhatIsNotServed) {
    // The first six have hooks that ServingHost overrides; the last two have none there, which is
    // why they are asked of it again below.
    const VstInt32 opcodes[] = {audioMasterAutomate,      audioMasterBeginEdit,
                                audioMasterEndEdit,       audioMasterGetTime,
                                audioMasterGetSampleRate, audioMasterGetBlockSize,
                                audioMasterIdle,          audioMasterCurrentId};
    SilentHost silent;
    ServingHost serving;
    for (const VstInt32 opcode : opcodes) {
        SCOPED_TRACE(opcode);
        // Index and value are not zero, so an answer that merely echoed an argument would fail.
        EXPECT_EQ(ask(&silent, opcode, 1, 1.0f), 0);
        EXPECT_EQ(ask(nullptr, opcode, 1, 1.0f), 0);  // an instance still being built
        // Here there is no effect at all, whereas the line above passes an effect without a host.
        EXPECT_EQ(HostCallback::answer(nullptr, opcode, 1, 0, nullptr, 1.0f), 0);
    }
    EXPECT_EQ(ask(&serving, audioMasterIdle), 0);
    EXPECT_EQ(ask(&serving, audioMasterCurrentId), 0);
}

}  // namespace
