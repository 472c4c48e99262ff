// The instance's state, its parameter flush and its factory presets: a saved project restores the
// same sound in a fresh instance through streams that move a few bytes at a time, a stream that
// holds no state of ours changes nothing, values flushed while inactive hold, and each preset is
// its factory program whatever was edited.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ParamDef.h"
#include "formats/clap/abi/PresetLoad.h"
#include "tests/formats/clap/ClapScene.h"

namespace {

// Checks what an instance keeps and restores, by reading all 68 parameter values and by comparing
// rendered samples. Most comparisons need a second instance as the reference: one restored from
// the state, one left fresh, or one given the same values while running. Loads and flushes come
// before renderDemo, which activates the rig. The counters of the rig's host show whether the
// plug-in also told it about new values, loaded presets and refused ones.
constexpr int kWetTone = 6;
// Three seconds at the rig's default rate, 132300 frames.
constexpr std::int64_t kFrames = 3 * 44100;

// Leaves the rig active for its destructor to stop, so a rig renders once and is flushed only
// before that.
Channels renderDemo(ClapRig& rig, const Scene& demo) {
    EXPECT_TRUE(rig.activate());
    return renderWithClap(rig, demo.plan, kFrames, ClapPlay{});
}

// The value is on the CLAP scale, so a stepped parameter can take 4.0 and not just 0 to 1.
void setValue(ClapRig& rig, clap_id param, double value) {
    InputEvents events;
    events.add(paramEvent(0, param, value));
    rig.flush(events);
}

// Puts the word together from its lowest byte up, whatever the machine's byte order; `at + 4` must
// lie within the bytes.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) word |= std::uint32_t{bytes[at + i]} << (8 * i);
    return word;
}

std::vector<double> allValues(ClapRig& rig) {
    std::vector<double> values;
    // Ids run from 0 to 67. A refused id would show up as -1.0 rather than shorten the list.
    for (clap_id i = 0; i < 68; ++i) values.push_back(rig.value(i));
    return values;
}

TEST(ClapState, AProjectRestoresTheSameSoundInAFreshInstance) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    ClapRig saved;
    ASSERT_TRUE(saved.ready());
    ASSERT_TRUE(loadFactoryPreset(saved, kWetTone));
    setValue(saved, param::Cutoff, 0.3);  // an edit of the program: only the state knows it
    setValue(saved, param::Osc1Frm, 4.0);
    // Pieces of 7 bytes out and 5 back in: code that expects one call to move a whole block would
    // lose the rest.
    const std::vector<std::uint8_t> state = saved.saveState(7);
    ASSERT_FALSE(state.empty());
    const Channels original = renderDemo(saved, *demo);

    ClapRig restored;
    ASSERT_TRUE(restored.ready());
    ASSERT_TRUE(restored.loadState(state, 5));
    EXPECT_EQ(restored.host().valueRescans(), 1);  // the host reads the values again
    // `saved` has rendered by now and `restored` has not, so this also shows that playing left the
    // parameters alone.
    EXPECT_EQ(allValues(restored), allValues(saved));
    EXPECT_EQ(largestDifference(renderDemo(restored, *demo), original), 0.0f);

    ClapRig fresh;
    ASSERT_TRUE(fresh.ready());
    // The control: had an untouched instance sounded the same, the exact match above would prove
    // nothing.
    EXPECT_GT(largestDifference(renderDemo(fresh, *demo), original), 0.01f);
}

TEST(ClapState, HoldsItsFormatTheProgramAndTheEnginesBank) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(loadFactoryPreset(rig, kWetTone));
    const std::vector<std::uint8_t> state = rig.saveState();
    // Four words of 4 bytes, namely tag, version, program and chunk length, then the chunk: 21764
    // bytes in all.
    ASSERT_EQ(state.size(), 16u + 21748u);
    EXPECT_EQ(std::memcmp(state.data(), "Mrln", 4), 0);
    EXPECT_EQ(wordAt(state, 4), 1u);  // the format's version
    EXPECT_EQ(wordAt(state, 8), static_cast<std::uint32_t>(kWetTone));
    EXPECT_EQ(wordAt(state, 12), 21748u);
    // The bank chunk: the ID word '7915' stored little-endian, then program 0's name.
    EXPECT_EQ(std::memcmp(state.data() + 16,
                          "5197"
                          "00_Name_=Default",
                          20),
              0);
}

// One way to spoil a good state: `make` receives its own copy of the bytes and returns the damaged
// ones, and `name` ends up in the test's name.
struct BadState {
    const char* name;
    std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t> good);
};

class StreamsOfOtherBytes : public testing::TestWithParam<BadState> {};

TEST_P(StreamsOfOtherBytes, ChangeNothing) {
    ClapRig source;
    ASSERT_TRUE(source.ready());
    // The source holds another program than the untouched rig below, so a load that took over part
    // of the state would show in the values.
    ASSERT_TRUE(loadFactoryPreset(source, kWetTone));
    const std::vector<std::uint8_t> bad = GetParam().make(source.saveState());

    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const std::vector<double> before = allValues(rig);
    // A refused load must leave no trace: the values stay, and the host is not asked to read them
    // again.
    EXPECT_FALSE(rig.loadState(bad, 3));
    EXPECT_EQ(allValues(rig), before);
    EXPECT_EQ(rig.host().valueRescans(), 0);
}

// The inverse of wordAt, overwriting four bytes in place, so each case can spoil one header field
// and keep the others good.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

INSTANTIATE_TEST_SUITE_P(
    Clap, StreamsOfOtherBytes,
    testing::Values(
        BadState{"Empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
        BadState{"HalfAHeader",
                 [](std::vector<std::uint8_t> s) {
                     // Nine bytes end one byte into the program word, after a good tag and
                     // version.
                     return std::vector<std::uint8_t>(s.begin(), s.begin() + 9);
                 }},
        BadState{"AnotherTag",
                 [](std::vector<std::uint8_t> s) {
                     s[0] = 'X';
                     return s;
                 }},
        BadState{"AnotherVersion",
                 [](std::vector<std::uint8_t> s) {
                     putWord(s, 4, 2);
                     return s;
                 }},
        BadState{"NoSuchProgram",
                 [](std::vector<std::uint8_t> s) {
                     // Programs run from 0 to 15, so 16 is the first number out of range.
                     putWord(s, 8, 16);
                     return s;
                 }},
        BadState{"NoChunk",
                 [](std::vector<std::uint8_t> s) {
                     // The chunk's bytes still follow; only the announced length says there are
                     // none.
                     putWord(s, 12, 0);
                     return s;
                 }},
        BadState{"AHugeChunk",
                 [](std::vector<std::uint8_t> s) {
                     // Close enough to the 32-bit limit that adding the 16 header bytes in 32 bits
                     // would wrap to 0.
                     putWord(s, 12, 0xFFFFFFF0u);
                     return s;
                 }},
        BadState{"TheChunkCutShort",
                 [](std::vector<std::uint8_t> s) {
                     // The header still announces 21748 bytes while 21747 follow.
                     s.resize(s.size() - 1);
                     return s;
                 }},
        // The engine's older float bank is exactly 3604 bytes: this size is none of its forms.
        BadState{"AChunkTheEngineRefuses",
                 [](std::vector<std::uint8_t> s) {
                     // Length word and actual size agree at 3600, so the header gives no reason to
                     // refuse; the zeroed first word removes the bank's ID from the chunk.
                     s.resize(16 + 3600);
                     putWord(s, 12, 3600);
                     putWord(s, 16, 0);
                     return s;
                 }}),
    [](const testing::TestParamInfo<BadState>& state) { return std::string(state.param.name); });

TEST(ClapFlush, ValuesFlushedWhileInactiveHoldAndReachTheSound) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const std::vector<double> before = allValues(rig);
    InputEvents events;
    events.add(paramEvent(0, param::Cutoff, 0.25));
    events.add(paramEvent(0, param::Osc1Frm, 3.0));
    // Ids end at 67, so this is the first one past them.
    events.add(paramEvent(0, 68, 0.5));  // no such parameter
    // NaN must be ignored, not stored: Volume is expected to keep its earlier value.
    events.add(paramEvent(0, param::Volume, std::nan("")));
    events.add(midiEvent(0, 0x90, 60, 100));  // a flush plays nothing
    rig.flush(events);
    EXPECT_EQ(rig.value(param::Cutoff), 0.25);
    EXPECT_EQ(rig.value(param::Osc1Frm), 3.0);
    EXPECT_EQ(rig.value(param::Volume), before[param::Volume]);
    EXPECT_TRUE(rig.outputEvents().events().empty());  // nothing edited: nothing to tell
    EXPECT_TRUE(rig.host().threadFaults().empty());

    // Held through activation, and heard: the same values given to another instance while it
    // runs give the same samples.
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    const Channels flushed = renderDemo(rig, *demo);
    ClapRig running;
    ASSERT_TRUE(running.ready());
    ASSERT_TRUE(running.activate());
    ClapPlay play;
    // At frame 0 both changes go ahead of any note in the first block's list. The CLAP render
    // reads only the first value of each pair; 0.75 is the VST form of 3.0.
    play.changes = {{0, param::Cutoff, 0.25, 0.25f}, {0, param::Osc1Frm, 3.0, 0.75f}};
    EXPECT_EQ(largestDifference(renderWithClap(running, demo->plan, kFrames, play), flushed), 0.0f);
}

TEST(ClapPresets, EachIsItsFactoryProgramWhateverWasEdited) {
    const std::unique_ptr<Scene> demo = demoScene();
    ASSERT_TRUE(demo);
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    setValue(rig, param::Cutoff, 0.1);  // program 0's edit buffer
    ASSERT_TRUE(loadFactoryPreset(rig, 0));
    ClapRig fresh;
    ASSERT_TRUE(fresh.ready());
    // A fresh instance starts on program 0, so equal values mean that loading the preset undid the
    // edit, although the program number did not change.
    EXPECT_EQ(allValues(rig), allValues(fresh));
    for (int program = 0; program < 16; ++program) {
        ASSERT_TRUE(loadFactoryPreset(rig, program));
        EXPECT_EQ(rig.host().presetsLoaded().back(), "(plugin):" + std::to_string(program));
    }
    // One load before the loop and 16 in it make 17; the flush in setValue adds none.
    EXPECT_EQ(rig.host().valueRescans(), 17);
    EXPECT_GE(rig.host().dirtyMarks(), 17);

    // The loop ended on program 15, so the wanted one is loaded again.
    ASSERT_TRUE(loadFactoryPreset(rig, kWetTone));
    const Channels vst = renderWithVstChanges(demo->plan, kWetTone, kFrames, {});
    // Two different builds are compared here, hence a small tolerance where two CLAP instances
    // must match exactly.
    EXPECT_LE(largestDifference(renderDemo(rig, *demo), vst), 1e-6f);
}

TEST(ClapPresets, KeysThatNameNoProgramAreRefused) {
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    const auto* presets = rig.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(presets, nullptr);
    // One past the last program, a negative number, text, digits with a letter after them, a
    // number too large for 64 bits, and null are among the keys to refuse.
    const char* const keys[] = {"16", "-1", "x", "", "1x", "99999999999999999999", nullptr};
    for (const char* key : keys)
        EXPECT_FALSE(presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                            nullptr, key))
            << (key ? key : "(null)");
    // The key 0 would be good inside the plug-in; here the file location is what must be refused.
    EXPECT_FALSE(presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                        "/tmp/preset.fxp", "0"));
    // Seven keys and one file location: each refusal is reported to the host once.
    EXPECT_EQ(rig.host().presetErrors().size(), 8u);
    EXPECT_TRUE(rig.host().presetsLoaded().empty());
}

}  // namespace
