// The sound, bit for bit: fixed scenes through the binary interface, every output sample folded
// into one checksum each. The checksums were taken from a build known to be right; a change that
// alters any sample of any scene shows here, and only a deliberate change of sound may update
// them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/plugin/LoadedPlugin.h"

namespace {

struct Scene {
    const char* name;
    int program;
    int rate;
    int block;
    std::uint64_t checksum;
};

// FNV-1a over the bits of every sample of both channels, frame by frame.
class Checksum {
public:
    void add(float sample) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(sample);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= bits & 0xFFu;
            hash *= 0x100000001B3ull;
            bits >>= 8;
        }
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

// Two seconds: an eight-note chord from the first frame with a ninth note stealing a voice, a
// bend and a release half-way, all under a noise modulator from a fixed generator; then a second
// of tail. No time information: the engine plays at 120 quarter notes a minute.
std::uint64_t render(const Scene& scene) {
    auto plugin = loadMarlune();
    if (!plugin) return 0;
    plugin->open();
    plugin->setSampleRate(static_cast<float>(scene.rate));
    plugin->setBlockSize(scene.block);
    plugin->setProgram(scene.program);
    plugin->resume();

    const int total = 3 * scene.rate;
    std::vector<float> in0(static_cast<std::size_t>(scene.block)), in1(in0), out0(in0), out1(in0);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    std::uint32_t noise = 1;
    Checksum checksum;
    for (int done = 0; done < total; done += scene.block) {
        const int n = total - done < scene.block ? total - done : scene.block;
        std::vector<VstMidiEvent> events;
        auto at = [&](int frame, unsigned char status, unsigned char d1, unsigned char d2) {
            if (frame >= done && frame < done + n)
                events.push_back(HostedPlugin::midiEvent(frame - done, status, d1, d2));
        };
        for (int k = 0; k < 8; ++k) at(k, 0x90, static_cast<unsigned char>(48 + 3 * k), 100);
        at(scene.rate / 2, 0x90, 84, 90);
        at(scene.rate / 2 + 7, 0xE0, 0, 96);
        at(scene.rate, 0xB0, 123, 0);
        plugin->sendEvents(events);
        for (int f = 0; f < n; ++f) {
            noise = noise * 1664525u + 1013904223u;
            const float sample = static_cast<float>(static_cast<std::int32_t>(noise)) * 1.5e-10f;
            in0[static_cast<std::size_t>(f)] = sample;
            in1[static_cast<std::size_t>(f)] = -0.5f * sample;
        }
        plugin->process(inputs, outputs, n);
        for (int f = 0; f < n; ++f) {
            checksum.add(out0[static_cast<std::size_t>(f)]);
            checksum.add(out1[static_cast<std::size_t>(f)]);
        }
    }
    plugin->suspend();
    return checksum.value();
}

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

class GoldenRender : public ::testing::TestWithParam<Scene> {};

TEST_P(GoldenRender, EverySampleAsBefore) {
    const Scene& scene = GetParam();
    const std::uint64_t sum = render(scene);
    EXPECT_EQ(sum, scene.checksum) << std::hex << "0x" << sum;
}

const Scene kScenes[] = {
    {"Default", 0, 44100, 512, 0x6db7d81225b0e38aull},
    {"AnalogBlock1", 1, 44100, 1, 0x3084f35fb026df11ull},
    {"AnalogBlock64", 1, 44100, 64, 0x502bde72ac07eba0ull},
    {"AnalogBlock512", 1, 44100, 512, 0x30875a1f7cc981dcull},
    {"AnalogBlock4096", 1, 44100, 4096, 0x57182a01646b578dull},
    {"Analog96k", 1, 96000, 512, 0x44eeab0290738d2cull},
    {"Program5", 5, 44100, 300, 0xe80ecab8bce5480cull},
    {"Program9", 9, 48000, 256, 0x37ade69c3c5273eaull},
    {"Program12", 12, 44100, 1000, 0x2f1c6b9f3dadea08ull},
};

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenRender, ::testing::ValuesIn(kScenes),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
