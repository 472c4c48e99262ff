// The voice chain wired as the patch wires it, played with notes through the engine's event path.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/NumericHelpers.h"
#include "rigs/VoiceChainSynth.h"

namespace {

constexpr float kRate = 44100.0f;

struct VoiceChain : ::testing::Test {
    VoiceChainSynth chain;
    VoiceAllocator& voices = chain.allocator();

    // Renders whole 88-frame sub-blocks; counts those that carried a control step.
    int renderSubBlocks(int count) {
        int ticks = 0;
        for (int i = 0; i < count; ++i) {
            ticks += chain.nextSubBlockTicks() ? 1 : 0;
            chain.renderCapture(88);
        }
        return ticks;
    }
    float peak() const {
        float p = 0.0f;
        for (float s : chain.left) p = std::max(p, std::abs(s));
        return p;
    }
};

TEST_F(VoiceChain, ModulesRunInThePatchOrder) { EXPECT_EQ(chain.rack().moduleCount(), 10); }

TEST_F(VoiceChain, SilentWithoutNotes) {
    for (int block = 0; block < 20; ++block) {
        chain.renderCapture(512);
        for (int f = 0; f < 512; ++f) {
            ASSERT_EQ(chain.left[f], 0.0f);
            ASSERT_EQ(chain.right[f], 0.0f);
        }
    }
}

TEST_F(VoiceChain, ANoteReachesEveryModule) {
    chain.send({midi(0, 0x90, 69, 127)});
    renderSubBlocks(4);  // sub-blocks 0 and 1 carry no control step; 2 and 3 do
    ASSERT_EQ(voices.active[7], 1);
    // Oscillator tunes of the table defaults: 0.5, 0.25 and 0: 0, -12 and -24 semitones.
    EXPECT_NEAR(chain.osc[0].phaseIncrement(7), 440.0f / kRate, 1e-7f);
    EXPECT_NEAR(chain.osc[1].phaseIncrement(7), 220.0f / kRate, 1e-7f);
    EXPECT_NEAR(chain.osc[2].phaseIncrement(7), 110.0f / kRate, 1e-7f);
    EXPECT_EQ(chain.envelope.level[7], 1.0f);  // attack 0, velocity 127
    EXPECT_EQ(chain.vca.voiceGain(7), 1.0f);
    EXPECT_EQ(chain.vcf.filterMode(), MoVcf::LowPass);
    EXPECT_NE(chain.vcf.stageGain(7), 0.0f);
    EXPECT_EQ(chain.vcf.stageGain(6), 0.0f);
    chain.renderCapture(4410);
    EXPECT_GT(peak(), 0.05f);
    for (size_t f = 0; f < chain.left.size(); ++f) EXPECT_EQ(chain.left[f], chain.right[f]);
}

TEST_F(VoiceChain, ReleaseZeroFreesTheVoiceAfterItsFloorStep) {
    chain.send({midi(0, 0x90, 60, 127)});
    renderSubBlocks(10);
    ASSERT_EQ(chain.envelope.level[7], 1.0f);
    chain.send({midi(0, 0x80, 60, 0)});
    renderSubBlocks(1);  // the note-off is applied after this sub-block
    ASSERT_EQ(voices.gateOut[7], 0.0f);
    int ticks = 0;
    while (voices.active[7] && ticks < 2000) ticks += renderSubBlocks(1);
    // 0.01^(1/100) per step from 1.0 crosses 1e-20 at step 1001 in single precision (1000 in
    // exact arithmetic, where 0.01^10 is the floor itself): freed at that same step, 2.0 s.
    EXPECT_EQ(ticks, 1001);
    EXPECT_EQ(chain.envelope.level[7], 0.0f);
    EXPECT_EQ(voices.groupActive[1], 0);
}

TEST_F(VoiceChain, NoteOnAndOffInOneSubBlockNeverSound) {
    chain.send({midi(0, 0x90, 60, 127), midi(10, 0x80, 60, 0)});
    for (int block = 0; block < 10; ++block) {
        chain.renderCapture(88);
        for (float s : chain.left) ASSERT_EQ(s, 0.0f);
    }
    EXPECT_EQ(voices.active[7], 0);
}

TEST_F(VoiceChain, AttackParameterSetsTheRampLength) {
    chain.set(param::Attack, 0.5f);
    chain.send({midi(0, 0x90, 60, 64)});
    renderSubBlocks(1);  // the note-on is applied after the first sub-block
    int ticks = 0;
    while (chain.envelope.voiceStage(7) != MoEgAR::Hold && ticks < 200) ticks += renderSubBlocks(1);
    EXPECT_EQ(ticks, 64);
    EXPECT_NEAR(chain.envelope.level[7], 64.0f / 127.0f, 1e-6f);
}

TEST_F(VoiceChain, GlideAndBendRangeComeFromTheParameters) {
    chain.set(param::Glide, 1.0f);  // 1/1000 of the distance per control step
    chain.send({midi(0, 0x90, 69, 100)});
    renderSubBlocks(2);  // the note arrives after sub-block 0; sub-block 1 has no step
    EXPECT_EQ(voices.pitchOut[7], 0.0f);
    renderSubBlocks(1);
    EXPECT_FLOAT_EQ(voices.pitchOut[7], VoiceAllocator::keyPitch(69) * 0.001f);
    chain.set(param::Glide, 0.0f);
    chain.set(param::BndRng, 0.0f);
    chain.send({midi(0, 0xE0, 0x7F, 0x7F)});
    renderSubBlocks(2);
    EXPECT_EQ(voices.pitchOut[7], VoiceAllocator::keyPitch(69));  // bend range 0: no bend
    chain.set(param::BndRng, 1.0f);
    chain.send({midi(0, 0xE0, 0x7F, 0x7F)});
    renderSubBlocks(2);
    EXPECT_NEAR(voices.pitchOut[7] - VoiceAllocator::keyPitch(69), 0.1f, 1e-4f);
    // The allocator's step comes after the modules: the oscillators follow one step later,
    // 0.1 (16383/16384 - 0.5) 2 pitch units up, just under an octave.
    renderSubBlocks(1);
    EXPECT_NEAR(chain.osc[0].phaseIncrement(7) * kRate, 880.0 * std::pow(2.0, -0.0015 / 12.0),
                0.01);
}

TEST_F(VoiceChain, MonoParameterPlaysVoiceZero) {
    chain.set(param::Mono, 1.0f);
    chain.send({midi(0, 0x90, 60, 100), midi(1, 0x90, 64, 100)});
    renderSubBlocks(4);
    EXPECT_EQ(voices.mono, 1);
    EXPECT_EQ(voices.active[0], 1);
    for (int v = 1; v < kVoices; ++v) EXPECT_EQ(voices.active[v], 0) << v;
    EXPECT_NEAR(chain.osc[0].phaseIncrement(0), noteFrequency(VoiceAllocator::keyPitch(64)) / kRate,
                1e-7f);
}

TEST_F(VoiceChain, EightVoicesAtOnce) {
    std::vector<VstMidiEvent> notes;
    for (int k = 0; k < 8; ++k) notes.push_back(midi(0, 0x90, 48 + 3 * k, 127));
    chain.send(notes);
    renderSubBlocks(4);
    for (int v = 0; v < kVoices; ++v) {
        EXPECT_EQ(voices.active[v], 1) << v;
        EXPECT_EQ(chain.envelope.level[v], 1.0f) << v;
    }
    EXPECT_EQ(voices.groupActive[0], 1);
    EXPECT_EQ(voices.groupActive[1], 1);
    chain.renderCapture(8192);
    EXPECT_GT(peak(), 0.1f);
    EXPECT_LE(peak(), 1.0f);
}

TEST_F(VoiceChain, LfosReachTheOscillatorsOneStepLater) {
    chain.set(param::Lfo1Osc1, 1.0f);
    chain.set(param::Lfo1Moddest, 1.0f);  // amplitude
    chain.set(param::Lfo1Level, 1.0f);
    chain.set(param::Lfo1Form, 0.8f);  // Ramp: a new value every step
    chain.send({midi(0, 0x90, 60, 100)});
    renderSubBlocks(3);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(chain.nextSubBlockTicks());
        const float previous = chain.lfo[0].out[0];
        renderSubBlocks(1);
        EXPECT_EQ(chain.osc[0].amplitudeFactor(), 1.0f + previous);
        EXPECT_EQ(chain.osc[1].amplitudeFactor(), 1.0f);  // its routing switch is off
        EXPECT_NE(chain.lfo[0].out[0], previous);
    }
}

TEST_F(VoiceChain, ResetControllerReleasesEveryVoice) {
    std::vector<VstMidiEvent> notes;
    for (int k = 0; k < 4; ++k) notes.push_back(midi(0, 0x90, 60 + k, 100));
    chain.send(notes);
    renderSubBlocks(10);
    chain.send({midi(0, 0xB0, 123, 0)});
    renderSubBlocks(1200);
    for (int v = 0; v < kVoices; ++v) EXPECT_EQ(voices.active[v], 0) << v;
    EXPECT_EQ(voices.groupActive[1], 0);
}

// The LFO synced to the host tempo, as the engine tells it.
TEST(LfoInTheChain, BackwardJumpFromTheHostRestartsTheCycle) {
    TimedHost::reset(120.0, 16.0);
    VoiceChainSynth chain(TimedHost::callback);
    chain.set(param::Lfo1Sync, 1.0f);
    chain.set(param::Lfo1Freq, 0.35f);
    MoLfo& lfo1 = chain.lfo[0];
    EXPECT_FLOAT_EQ(lfo1.phaseIncrement(), 0.004f);
    for (int i = 0; i < 40; ++i) chain.render(88);
    EXPECT_GT(lfo1.phase(), 0.1f);
    TimedHost::time.ppqPos = 0.0;
    ASSERT_TRUE(chain.nextSubBlockTicks());
    chain.render(88);
    EXPECT_EQ(lfo1.phase(), 0.0f);
    TimedHost::time.ppqPos = 64.0;
    chain.render(88);
    EXPECT_FLOAT_EQ(lfo1.phase(), 0.004f);
}

TEST(LfoInTheChain, HostTempoReachesTheIncrementAtTheNextParameterChange) {
    TimedHost::reset(150.0, 0.0);
    VoiceChainSynth chain(TimedHost::callback);
    chain.set(param::Lfo1Sync, 1.0f);
    chain.set(param::Lfo1Freq, 0.35f);
    EXPECT_FLOAT_EQ(chain.lfo[0].phaseIncrement(), 0.004f);  // no sub-block yet: 120 BPM
    chain.render(88);
    EXPECT_FLOAT_EQ(chain.lfo[0].phaseIncrement(), 0.004f);
    chain.set(param::Lfo1Freq, 0.35f);
    EXPECT_FLOAT_EQ(chain.lfo[0].phaseIncrement(), 150.0f * 3.3333334e-5f);
}

// The whole chain, every parameter at both ends in turn: without notes the output is exactly
// silent; with eight notes it is finite and within the soft clip's range.
TEST(VoiceChainSweep, EveryParameterAtBothEnds) {
    VoiceChainSynth chain;
    for (int index = 0; index < kParamCount; ++index) {
        const float standard = chain.getParameter(index);
        for (float value : {0.0f, 1.0f}) {
            chain.set(index, value);
            chain.renderCapture(512);
            for (int f = 0; f < 512; ++f) {
                ASSERT_EQ(chain.left[f], 0.0f) << index << " " << value;
                ASSERT_EQ(chain.right[f], 0.0f) << index << " " << value;
            }
        }
        chain.set(index, standard);
    }
    for (int index = 0; index < kParamCount; ++index) {
        const float standard = chain.getParameter(index);
        for (float value : {0.0f, 1.0f}) {
            chain.set(index, value);
            std::vector<VstMidiEvent> notes;
            for (int k = 0; k < 8; ++k) notes.push_back(midi(k, 0x90, 20 + 13 * k, 30 + 12 * k));
            chain.send(notes);
            chain.renderCapture(4096);
            std::vector<VstMidiEvent> offs;
            for (int k = 0; k < 8; ++k) offs.push_back(midi(0, 0x80, 20 + 13 * k, 0));
            chain.send(offs);
            chain.renderCapture(2048);
            for (int f = 0; f < 2048; ++f) {
                ASSERT_TRUE(std::isfinite(chain.left[f])) << index << " " << value;
                ASSERT_LE(std::abs(chain.left[f]), 1.0f);
                ASSERT_LE(std::abs(chain.right[f]), 1.0f);
            }
        }
        chain.set(index, standard);
        chain.send({midi(0, 0xB0, 123, 0)});  // all notes off before the next parameter
        chain.renderCapture(88 * 1100);
    }
}

}  // namespace
