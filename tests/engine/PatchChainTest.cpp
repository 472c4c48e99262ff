// The instrument runs its modules by direct calls, not through the rack's table: both ways must
// play the same samples, whatever the program and the host's block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"
#include "rigs/TestSynth.h"

namespace {

constexpr int kFrames = 44100;
constexpr int kMaxBlock = 128;

// The same instrument, its modules run by the rack's table in the order they registered.
class TablePlayedMarlune : public Marlune {
public:
    using Marlune::Marlune;

protected:
    void runPatch(int n, const float* in0, const float* in1, float* out0, float* out1,
                  bool controlTick) override {
        SynthCore::runPatch(n, in0, in1, out0, out1, controlTick);
    }
};

struct Case {
    int program;
    int block;
};

// A chord, a bend and a second chord over a buzzy voice, interleaved stereo out.
template <class Instrument>
std::vector<float> render(const Case& scene) {
    RecordingHost::reset();
    auto synth = std::make_unique<Instrument>(RecordingHost::callback);
    synth->setProgram(scene.program);
    synth->setParameter(param::MixModVol, 0.3f);  // the voice itself heard too
    synth->resume();
    std::vector<float> result;
    float in[2][kMaxBlock], out[2][kMaxBlock];
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    VstEventList events;
    for (int frame = 0; frame < kFrames; frame += scene.block) {
        for (int f = 0; f < scene.block; ++f) {
            const double t = (frame + f) / 44100.0;
            in[0][f] = static_cast<float>(0.4 * (2.0 * std::fmod(t * 130.0, 1.0) - 1.0));
            in[1][f] = static_cast<float>(0.4 * std::sin(t * 2 * 3.14159265 * 700.0));
        }
        std::vector<VstMidiEvent> due;
        if (frame == 0) due = {midi(0, 0x90, 57, 100), midi(0, 0x90, 64, 80)};
        if (frame / scene.block == 9000 / scene.block) due = {midi(0, 0xE0, 0, 0x50)};
        if (frame / scene.block == 22050 / scene.block)
            due = {midi(0, 0x80, 57, 0), midi(0, 0x90, 62, 110)};
        events.set(due);
        synth->processEvents(events.list());
        synth->processReplacing(inputs, outputs, scene.block);
        for (int f = 0; f < scene.block; ++f) {
            result.push_back(out[0][f]);
            result.push_back(out[1][f]);
        }
    }
    return result;
}

TEST(PatchChain, DirectCallsPlayTheSameSamplesAsTheRacksTable) {
    const Case cases[] = {{0, 1}, {0, 3}, {0, 16}, {0, 88}, {0, 100}, {6, 1}, {6, 17},
                          {10, 5}, {13, 128}};
    for (const Case& scene : cases) {
        SCOPED_TRACE(testing::Message() << "program " << scene.program << ", blocks of "
                                        << scene.block);
        const std::vector<float> direct = render<Marlune>(scene);
        const std::vector<float> table = render<TablePlayedMarlune>(scene);
        ASSERT_EQ(direct.size(), table.size());
        float peak = 0;
        for (float sample : direct) peak = std::max(peak, std::fabs(sample));
        EXPECT_GT(peak, 0.01f) << "the scene makes sound";
        EXPECT_EQ(std::memcmp(direct.data(), table.data(), direct.size() * sizeof(float)), 0);
    }
}

}  // namespace
