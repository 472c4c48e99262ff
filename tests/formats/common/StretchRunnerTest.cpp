// Stretches reach the engine as VST blocks: the host's channels at the stretch's first frame,
// its events before its audio, and no effProcessEvents when there are none and the engine holds
// none of an earlier stretch; a channel the host does not give is silence in, however the engine
// left it, and a discard out, in pieces no longer than the scratch; a side-chain is added to the
// main input.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/common/FixedEventList.h"
#include "formats/common/StretchRunner.h"

namespace {

// The engine as the runner sees it: each call recorded, each output filled with 1, each input
// read and then scribbled over.
struct StandInEngine {
    struct Call {
        bool events;      // effProcessEvents, else processReplacing
        int frames = 0;
        float* inputs[2] = {};
        float* outputs[2] = {};
        float inputSum = 0.0f;  // of both inputs, before the scribble
        std::vector<float> heard[2];  // the inputs, before the scribble
    };
    AEffect effect{};
    std::vector<Call> calls;

    StandInEngine() {
        effect.object = this;
        effect.dispatcher = [](AEffect* e, VstInt32 opcode, VstInt32, VstIntPtr, void*,
                               float) -> VstIntPtr {
            if (opcode == effProcessEvents) self(e).calls.push_back({true});
            return 0;
        };
        effect.processReplacing = [](AEffect* e, float** in, float** out, VstInt32 frames) {
            Call call{false, frames, {in[0], in[1]}, {out[0], out[1]}};
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i) call.inputSum += in[c][i];
            for (int c = 0; c < 2; ++c) call.heard[c].assign(in[c], in[c] + frames);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i) {
                    in[c][i] = 5.0f;
                    out[c][i] = 1.0f;
                }
            self(e).calls.push_back(call);
        };
    }
    static StandInEngine& self(AEffect* e) { return *static_cast<StandInEngine*>(e->object); }
};

TEST(StretchRunner, RunsTheHostsChannelsFromTheStretchsFirstFrame) {
    StandInEngine stand;
    const EngineInstance engine(&stand.effect, nullptr);
    std::array<float, 64> left{}, right{}, outLeft{}, outRight{};
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    StretchRunner runner;
    EXPECT_TRUE(runner.connect(inputs, outputs));
    EXPECT_EQ(runner.pieceFrames(64), 64);  // no scratch needed, none made
    stand.calls.clear();
    runner.run(engine, nullptr, 10, 30);
    ASSERT_EQ(stand.calls.size(), 1u);
    const StandInEngine::Call& audio = stand.calls[0];
    EXPECT_FALSE(audio.events);
    EXPECT_EQ(audio.frames, 20);
    EXPECT_EQ(audio.inputs[0], left.data() + 10);
    EXPECT_EQ(audio.inputs[1], right.data() + 10);
    EXPECT_EQ(audio.outputs[0], outLeft.data() + 10);
    EXPECT_EQ(audio.outputs[1], outRight.data() + 10);
}

TEST(StretchRunner, StandsInForMissingChannels) {
    struct Case {
        bool inputs[2];
        bool outputs[2];
    };
    const Case cases[] = {{{false, true}, {true, true}},
                          {{true, true}, {true, false}},
                          {{false, false}, {false, false}}};
    for (const Case& c : cases) {
        StandInEngine stand;
        const EngineInstance engine(&stand.effect, nullptr);
        std::array<float, 40> hostIn[2]{}, hostOut[2]{};
        const float* inputs[2];
        float* outputs[2];
        for (int ch = 0; ch < 2; ++ch) {
            inputs[ch] = c.inputs[ch] ? hostIn[ch].data() : nullptr;
            outputs[ch] = c.outputs[ch] ? hostOut[ch].data() : nullptr;
        }
        StretchRunner runner;
        ASSERT_TRUE(runner.reserve(16));
        EXPECT_FALSE(runner.connect(inputs, outputs));
        EXPECT_EQ(runner.pieceFrames(40), 16);
        EXPECT_EQ(runner.pieceFrames(9), 9);
        stand.calls.clear();
        // Two pieces, as a format cuts a stretch: the second finds silence again.
        runner.run(engine, nullptr, 0, 16);
        runner.run(engine, nullptr, 16, 32);
        ASSERT_EQ(stand.calls.size(), 2u);
        for (const int piece : {0, 1}) {
            const StandInEngine::Call& audio = stand.calls[static_cast<std::size_t>(piece)];
            EXPECT_EQ(audio.frames, 16);
            EXPECT_EQ(audio.inputSum, 0.0f);
            for (int ch = 0; ch < 2; ++ch) {
                const float* hostStart = hostOut[ch].data() + (piece == 0 ? 0 : 16);
                if (c.outputs[ch])
                    EXPECT_EQ(audio.outputs[ch], hostStart);
                else
                    EXPECT_NE(audio.outputs[ch], audio.inputs[0]);  // never into the silence
            }
        }
        // The host's outputs got every frame run, and nothing past them.
        for (int ch = 0; ch < 2; ++ch) {
            if (!c.outputs[ch]) continue;
            for (int i = 0; i < 40; ++i) EXPECT_EQ(hostOut[ch][i], i < 32 ? 1.0f : 0.0f);
        }
    }
}

// The engine keeps an event whose frame its audio did not reach, and dispatches it first in the
// next effProcessEvents: a stretch without events after it must still make that call, once.
TEST(StretchRunner, HandsOverAnEmptyListOnlyWhileTheEngineHoldsEvents) {
    struct Case {
        std::vector<std::int32_t> offsets;  // of the first stretch's events
        int frames;                         // of its audio: 0 hands the events over alone
        bool held;
    };
    const Case cases[] = {
        {{}, 16, false},     {{0}, 16, false},     {{15}, 16, false}, {{16}, 16, false},
        {{17}, 16, true},    {{20, 3}, 16, true},  {{3, 20}, 16, true},
        {{0}, 0, true},      {{}, 0, false},
    };
    for (const Case& c : cases) {
        StandInEngine stand;
        const EngineInstance engine(&stand.effect, nullptr);
        std::array<float, 64> host[4]{};
        const float* inputs[2] = {host[0].data(), host[1].data()};
        float* outputs[2] = {host[2].data(), host[3].data()};
        StretchRunner runner;
        runner.connect(inputs, outputs);
        FixedEventList events;
        const std::uint8_t note[3] = {0x90, 60, 100};
        for (std::int32_t offset : c.offsets) events.add(offset, note, 3);
        if (c.frames == 0)
            runner.handOver(engine, events.list());
        else
            runner.run(engine, events.list(), 0, c.frames);
        const std::size_t first = stand.calls.size();
        events.clear();
        runner.run(engine, events.list(), 16, 32);
        runner.run(engine, nullptr, 32, 48);
        ASSERT_EQ(stand.calls.size(), first + (c.held ? 3u : 2u)) << c.offsets.size();
        EXPECT_EQ(stand.calls[first].events, c.held);
        EXPECT_FALSE(stand.calls.back().events);
    }
}

// Each channel the sum of its main and side-chain channels, as given; a silent side-chain sample
// leaves the main one to the bit, so a host's silent buffer changes nothing. Where only one of
// the two is given, the engine reads the host's own; where neither, silence.
TEST(StretchRunner, HearsTheSideChainBesideTheMainInput) {
    using Four = std::array<float, 4>;
    struct Case {
        const char* name;
        std::optional<Four> main[2], side[2];
        Four heard[2];
        const std::optional<Four>* own[2];  // the host's channel the engine reads, if one
    };
    const Four voice = {1.0f, -0.0f, 2.0f, 0.25f};
    const Four other = {0.5f, 0.0f, -0.0f, -1.0f};
    const Four silent = {0.0f, 0.0f, 0.0f, 0.0f};
    Case cases[] = {
        {"BothAndTheSideChainAlone", {voice, std::nullopt}, {other, voice},
         {{1.5f, -0.0f, 2.0f, -0.75f}, voice}, {nullptr, nullptr}},
        {"TheMainAloneAndNeither", {voice, std::nullopt}, {std::nullopt, std::nullopt},
         {voice, silent}, {nullptr, nullptr}},
        {"ASilentSideChain", {voice, voice}, {silent, silent}, {voice, voice}, {nullptr, nullptr}},
    };
    cases[0].own[1] = &cases[0].side[1];
    cases[1].own[0] = &cases[1].main[0];
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInEngine stand;
        const EngineInstance engine(&stand.effect, nullptr);
        std::array<float, 4> outLeft{}, outRight{};
        const float* inputs[2];
        const float* sides[2];
        for (int ch = 0; ch < 2; ++ch) {
            inputs[ch] = c.main[ch] ? c.main[ch]->data() : nullptr;
            sides[ch] = c.side[ch] ? c.side[ch]->data() : nullptr;
        }
        float* outputs[2] = {outLeft.data(), outRight.data()};
        StretchRunner runner;
        ASSERT_TRUE(runner.reserve(4));
        runner.connect(inputs, outputs);
        runner.connectSideChain(sides, 2);
        runner.run(engine, nullptr, 0, 4);
        ASSERT_EQ(stand.calls.size(), 1u);
        for (int ch = 0; ch < 2; ++ch) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(stand.calls[0].heard[ch][i]),
                          std::bit_cast<std::uint32_t>(c.heard[ch][i]))
                    << ch << " " << i;
            if (c.own[ch]) EXPECT_EQ(stand.calls[0].inputs[ch], (*c.own[ch])->data());
        }
    }
}

// Mixed in scratch, a stretch runs in pieces no longer than it; the next block without a
// side-chain reaches the engine whole, on the host's own channels.
TEST(StretchRunner, MixesInPiecesAndForgetsTheSideChainWithTheBlock) {
    StandInEngine stand;
    const EngineInstance engine(&stand.effect, nullptr);
    std::array<float, 40> host[4]{}, side[2]{};
    const float* inputs[2] = {host[0].data(), host[1].data()};
    float* outputs[2] = {host[2].data(), host[3].data()};
    const float* sides[2] = {side[0].data(), side[1].data()};
    side[0].fill(1.0f);
    StretchRunner runner;
    ASSERT_TRUE(runner.reserve(16));
    EXPECT_TRUE(runner.connect(inputs, outputs));
    runner.connectSideChain(sides, 2);
    EXPECT_EQ(runner.pieceFrames(40), 16);
    runner.run(engine, nullptr, 0, 16);
    runner.run(engine, nullptr, 16, 32);
    ASSERT_EQ(stand.calls.size(), 2u);
    for (const StandInEngine::Call& piece : stand.calls) EXPECT_EQ(piece.inputSum, 16.0f);

    EXPECT_TRUE(runner.connect(inputs, outputs));
    EXPECT_EQ(runner.pieceFrames(40), 40);
    runner.run(engine, nullptr, 0, 40);
    ASSERT_EQ(stand.calls.size(), 3u);
    EXPECT_EQ(stand.calls[2].inputs[0], host[0].data());
    EXPECT_EQ(stand.calls[2].inputs[1], host[1].data());
}

TEST(StretchRunner, HasNoScratchUntilItIsMade) {
    StretchRunner runner;
    const float* inputs[2] = {};
    float* outputs[2] = {};
    EXPECT_FALSE(runner.connect(inputs, outputs));
    EXPECT_EQ(runner.scratchFrames(), 0);
    EXPECT_EQ(runner.pieceFrames(100), 0);
    ASSERT_TRUE(runner.reserve(8));
    EXPECT_EQ(runner.scratchFrames(), 8);
    EXPECT_EQ(runner.pieceFrames(100), 8);
}

}  // namespace
