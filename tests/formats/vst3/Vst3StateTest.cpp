// The state through the host's streams: the program chunk behind its version word, saved by the
// component and taken by the controller as its own; in a fresh instance it brings back the very
// same sound; streams that read short still serve, bytes that are no state of ours change
// nothing, and an edit reaches the state in a process call, a flush of no frames too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ParamDef.h"
#include "tests/formats/lv2/Scene.h"
#include "tests/formats/vst3/MemoryStream.h"
#include "tests/formats/vst3/Vst3Rig.h"

using namespace vst3;

namespace {

constexpr int kWetTone = 6;
constexpr std::int64_t kFrames = 3 * 44100;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChunkSize = 2164;

std::vector<std::uint8_t> componentState(Vst3Rig& rig) {
    ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make();
    EXPECT_EQ(rig.component().getState(stream.get()), kResultOk);
    return stream->contents();
}

// A program and an edit of it: only the state can know the edit.
const RenderOptions kEdited{
    512, true, false, {{0, kProgramParam, kWetTone / 15.0}, {0, param::Cutoff, 0.3}}};

TEST(Vst3State, TheSavedStateBringsTheSameSoundBackInAFreshInstance) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    Vst3Rig saved;
    ASSERT_TRUE(saved.ready());
    const Channels original = saved.render(demo->plan, kFrames, kEdited);
    ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make(componentState(saved));

    Vst3Rig restored;
    ASSERT_TRUE(restored.ready());
    ASSERT_EQ(restored.component().setState(stream.get()), kResultOk);
    stream->rewind();
    ASSERT_EQ(restored.edit().setComponentState(stream.get()), kResultOk);
    EXPECT_FLOAT_EQ(static_cast<float>(restored.edit().getParamNormalized(param::Cutoff)), 0.3f);
    EXPECT_DOUBLE_EQ(restored.edit().getParamNormalized(kProgramParam), kWetTone / 15.0);
    const Channels again = restored.render(demo->plan, kFrames, {});
    EXPECT_EQ(largestDifference(again, original), 0.0f);

    Vst3Rig fresh;
    ASSERT_TRUE(fresh.ready());
    EXPECT_GT(largestDifference(fresh.render(demo->plan, kFrames, {}), original), 0.01f);
}

TEST(Vst3State, TheStateIsTheProgramChunkBehindItsVersionWord) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.changes().add(kProgramParam, 0, kWetTone / 15.0);
    rig.run(64);
    const std::vector<std::uint8_t> bytes = componentState(rig);
    ASSERT_EQ(bytes.size(), kHeaderSize + kChunkSize);
    const std::uint8_t header[kHeaderSize] = {1, 0, 0, 0, kWetTone, 0, 0, 0, 0x74, 0x08, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, kHeaderSize), 0);  // version, program, 2164
    const std::string chunkStart(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + 11);
    EXPECT_EQ(chunkStart, "5197Volume=");  // the ID word '7915' stored little-endian

    // The controller, told the component's state, saves the same bytes as its own.
    ComPtr<MemoryStream> told = ComPtr<MemoryStream>::make(bytes);
    ASSERT_EQ(rig.edit().setComponentState(told.get()), kResultOk);
    ComPtr<MemoryStream> own = ComPtr<MemoryStream>::make();
    ASSERT_EQ(rig.edit().getState(own.get()), kResultOk);
    EXPECT_EQ(own->contents(), bytes);
    own->rewind();
    EXPECT_EQ(rig.edit().setState(own.get()), kResultOk);
}

TEST(Vst3State, AStreamThatReadsAByteAtATimeStillRestores) {
    Vst3Rig saved;
    ASSERT_TRUE(saved.ready());
    saved.changes().add(param::Cutoff, 0, 0.3);
    saved.run(64);
    ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make(componentState(saved));
    stream->limitEachCall(1);
    Vst3Rig restored;
    ASSERT_TRUE(restored.ready());
    ASSERT_EQ(restored.component().setState(stream.get()), kResultOk);
    EXPECT_EQ(componentState(restored), componentState(saved));
}

std::vector<std::uint8_t> withHeader(std::uint32_t version, std::int32_t program,
                                     std::uint32_t size, std::size_t chunkBytes, char fill) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : {version, static_cast<std::uint32_t>(program), size})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    bytes.insert(bytes.end(), chunkBytes, static_cast<std::uint8_t>(fill));
    return bytes;
}

TEST(Vst3State, BytesThatAreNoStateOfOursChangeNothing) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"three bytes", {1, 0, 0}},
        {"a header alone", withHeader(1, 0, kChunkSize, 0, 0)},
        {"another version", withHeader(2, 0, 16, 16, 'x')},
        {"program 16", withHeader(1, 16, 16, 16, 'x')},
        {"program -1", withHeader(1, -1, 16, 16, 'x')},
        {"no chunk", withHeader(1, 0, 0, 16, 'x')},
        {"a chunk longer than any", withHeader(1, 0, 1u << 20, 1u << 20, 'x')},
        {"a chunk cut short", withHeader(1, 3, kChunkSize, kChunkSize - 1, 'x')},
    };
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    rig.changes().add(param::Cutoff, 0, 0.3);
    rig.run(64);
    const std::vector<std::uint8_t> before = componentState(rig);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make(c.bytes);
        EXPECT_NE(rig.component().setState(stream.get()), kResultOk);
        stream->rewind();
        EXPECT_NE(rig.edit().setComponentState(stream.get()), kResultOk);
        stream->rewind();
        EXPECT_NE(rig.edit().setState(stream.get()), kResultOk);
        EXPECT_EQ(componentState(rig), before);
    }
    EXPECT_NE(rig.component().setState(nullptr), kResultOk);
    EXPECT_NE(rig.component().getState(nullptr), kResultOk);
}

// Behind a good header, any bytes: the engine reads what it can, and every value stays a value.
TEST(Vst3State, AChunkOfAnyBytesLeavesEveryParameterInRange) {
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    static const char text[] = "5197Cutoff=7fc00000\0Volume=ff800000\0Reso=zz\0=\0Pan=ffffffffff";
    std::vector<std::uint8_t> bytes = withHeader(1, 2, sizeof text, 0, 0);
    bytes.insert(bytes.end(), text, text + sizeof text);
    ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make(bytes);
    EXPECT_EQ(rig.component().setState(stream.get()), kResultOk);
    stream->rewind();
    EXPECT_EQ(rig.edit().setComponentState(stream.get()), kResultOk);
    for (ParamID i = 0; i < 68; ++i) {
        const ParamValue value = rig.edit().getParamNormalized(i);
        EXPECT_TRUE(value >= 0.0 && value <= 1.0) << i << " " << value;
    }
}

// The component hears of a value only in a process call: what the host shows on the controller
// (as it does while automation plays) stays out of the component's state, and a host that is not
// playing flushes its edits with a call of no frames and no buffers before it saves.
TEST(Vst3State, AnEditReachesTheSavedStateThroughAFlushNotThroughTheController) {
    const auto savedCutoff = [](Vst3Rig& rig) {
        ComPtr<MemoryStream> stream = ComPtr<MemoryStream>::make(componentState(rig));
        Vst3Rig reader;
        EXPECT_TRUE(reader.ready());
        EXPECT_EQ(reader.edit().setComponentState(stream.get()), kResultOk);
        return static_cast<float>(reader.edit().getParamNormalized(param::Cutoff));
    };
    Vst3Rig rig;
    ASSERT_TRUE(rig.ready());
    const float before = savedCutoff(rig);
    ASSERT_NE(before, 0.3f);

    ASSERT_EQ(rig.edit().setParamNormalized(param::Cutoff, 0.3), kResultOk);
    EXPECT_EQ(savedCutoff(rig), before);

    rig.changes().add(param::Cutoff, 0, 0.3);
    ASSERT_EQ(rig.run(0, nullptr, false,
                      [](ProcessData& data) {
                          data.numInputs = data.numOutputs = 0;
                          data.inputs = data.outputs = nullptr;
                      }),
              kResultOk);
    EXPECT_EQ(savedCutoff(rig), 0.3f);
}

}  // namespace
