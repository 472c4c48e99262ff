// The modulator is the host input, whatever "Mod" says: through an engine's host face.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/PatchWiring.h"
#include "rigs/TestSynth.h"
#include "tests/vocoder/VocoderRig.h"

namespace {

// Harmonics of 150 Hz, continuous across sub-blocks, as the voices' sum would be.
class HarmonicSource final : public Module {
public:
    explicit HarmonicSource(SynthCore& owner) { owner.rack().addModule(this); }
    void process(std::int32_t frames, bool) override {
        for (int f = 0; f < frames; ++f, ++time) {
            float value = 0.0f;
            for (int h = 1; h <= 30; ++h)
                value += 0.03f * static_cast<float>(std::sin(kTwoPi * 150.0 * h *
                                                             static_cast<double>(time) / kRate));
            out.left(f) = out.right(f) = value;
        }
    }
    StereoBuffer out;

private:
    long time = 0;
};

// Carrier source, vocoder and the rack's output stage, wired as the instrument wires them.
struct HostRig {
    TestSynth synth{RecordingHost::callback, true};
    HarmonicSource source{synth};
    MoVocoder vocoder{&synth};

    HostRig() {
        wireVocoder(synth, vocoder, source.out);
        synth.rack().output.bind(&vocoder.out);
        // Programs 1 and 0 alike but for "Mod"; program 0 stays selected.
        for (int program : {1, 0}) {
            synth.setProgram(program);
            synth.setParameter(param::Volume, 0.5f);
            synth.setParameter(param::Pan, 0.5f);
            synth.setParameter(param::MixDVocVol, 1.0f);
            synth.setParameter(param::MixCarVol, 0.1f);
            synth.setParameter(param::MixModVol, 0.3f);
            synth.setParameter(param::Mod, program == 0 ? 1.0f : 0.4f);
        }
    }

    // Host blocks of 500 frames; beforeBlock(b) runs before block b. Both outputs, one after the
    // other.
    Signal render(Signal in0, Signal in1, const std::function<void(int)>& beforeBlock = {}) {
        Signal left(in0.size()), right(in0.size());
        for (std::size_t done = 0, block = 0; done < in0.size(); done += 500, ++block) {
            if (beforeBlock) beforeBlock(static_cast<int>(block));
            const auto n = static_cast<VstInt32>(std::min<std::size_t>(500, in0.size() - done));
            float* inputs[] = {in0.data() + done, in1.data() + done};
            float* outputs[] = {left.data() + done, right.data() + done};
            synth.processReplacing(inputs, outputs, n);
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }
};

constexpr std::size_t kLength = 8000;

Signal voice() {
    return sine(kLength, 400.0, 0.3f) + sine(kLength, 2300.0, 0.2f) + noise(kLength, 0.1f, 21);
}

TEST(ModulatorSource, ModChangesNothingWhateverItsPath) {
    const Signal in0 = voice(), in1 = noise(kLength, 0.2f, 22);
    const Signal expected = HostRig().render(in0, in1);

    HostRig automated;
    const float values[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    const Signal byAutomation = automated.render(in0, in1, [&](int block) {
        const float value = values[block % 6];
        if (block % 2 == 0)
            automated.synth.setParameter(param::Mod, value);
        else
            automated.synth.setParameterAutomated(param::Mod, value);  // as the editor does
        EXPECT_FLOAT_EQ(automated.synth.getParameter(param::Mod), value);
    });
    EXPECT_EQ(byAutomation, expected);

    HostRig loaded;
    const Signal byProgramLoad = loaded.render(in0, in1, [&](int block) {
        loaded.synth.setProgram(block % 2);
        EXPECT_FLOAT_EQ(loaded.synth.getParameter(param::Mod), block % 2 == 0 ? 1.0f : 0.4f);
    });
    EXPECT_EQ(byProgramLoad, expected);
}

// The modulator is (input 1 + input 2) / 2, so pairs of feeds that give the same mean give the
// same output, sample for sample.
TEST(ModulatorSource, TheTwoInputChannelsAreAveraged) {
    const Signal s = voice(), zero = silence(kLength);
    const Signal alone = HostRig().render(s, zero);
    EXPECT_EQ(HostRig().render(s * 0.5f, s * 0.5f), alone);  // channel 1 alone: half the signal
    const Signal both = HostRig().render(s, s);
    EXPECT_EQ(HostRig().render(s * 2.0f, zero), both);  // on both channels: the full signal
    const Signal antiphase = HostRig().render(s, s * -1.0f);
    EXPECT_EQ(antiphase, HostRig().render(zero, zero));  // antiphase cancels
    EXPECT_NE(alone, both);
    EXPECT_NE(alone, antiphase);
}

}  // namespace
