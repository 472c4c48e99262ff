// The instrument's patch: every parameter reaches the sound through its binding, and the ones
// bound to nothing change no sample.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/Marlune.h"
#include "rigs/RecordingHost.h"
#include "rigs/TestSynth.h"

namespace {

// A second and a half at 44100 Hz is 66150 frames, which is no multiple of kBlock, so render()
// runs 130 blocks and returns 66560 frames, or 133120 interleaved samples.
constexpr int kFrames = 44100 * 3 / 2;
constexpr int kBlock = 512;

// A scene where every stage is audible: LFOs routed everywhere, the dry carrier, the modulator,
// delay, chorus and reverb mixed in; a chord, a bend, the pedal and a second chord later on.
const std::map<int, float> kScene = {
    {param::Lfo1Osc1, 1},    {param::Lfo1Osc2, 1},   {param::Lfo1Osc3, 1},  {param::Lfo1Filter, 1},
    {param::Lfo2Osc1, 1},    {param::Lfo2Osc2, 1},   {param::Lfo2Osc3, 1},  {param::Lfo2Filter, 1},
    {param::Lfo1Level, 0.4f}, {param::Lfo2Level, 0.4f}, {param::Lfo1Freq, 0.6f}, {param::Lfo2Freq, 0.3f},
    {param::MixCarVol, 0.4f}, {param::MixModVol, 0.4f}, {param::DlyLv, 0.5f},  {param::DlyFbk, 0.5f},
    {param::ChrsLv, 0.5f},   {param::RevLevel, 0.5f}, {param::RevTime, 0.5f}, {param::Attack, 0.2f},
    {param::Release, 0.3f},  {param::Glide, 0.3f},    {param::Mangle, 0.3f}, {param::Cutoff, 0.8f},
    {param::Reso, 0.3f},     {param::Osc1PW, 0.3f},   {param::Osc2PW, 0.2f}, {param::Osc3PW, 0.1f},
    {param::Follow, 0.7f},   {param::Shift, 0.6f},    {param::Intensity, 0.7f},
};

// At 512 frames a block, block 20 starts at 0.23 s and block 60 at 0.70 s. The order matters: the
// pedal goes down before the first chord's note-offs in block 40, so those notes are held until it
// rises in block 60, just ahead of the second chord.
std::vector<VstMidiEvent> eventsOfBlock(int block) {
    switch (block) {
    case 0: return {midi(0, 0x90, 57, 100), midi(10, 0x90, 60, 90), midi(20, 0x90, 64, 80)};
    // The bend's high data byte 0x60 gives 0x60 * 128 = 12288 of 16384, half way from the centre
    // to the top, so the bend range has something to scale.
    case 20: return {midi(0, 0xE0, 0, 0x60), midi(5, 0xB0, 64, 127)};
    case 40: return {midi(0, 0x80, 57, 0), midi(0, 0x80, 60, 0), midi(0, 0x80, 64, 0)};
    case 60: return {midi(0, 0xB0, 64, 0), midi(1, 0x90, 62, 110), midi(2, 0x90, 69, 100)};
    default: return {};
    }
}

// Renders the scene with one parameter moved, into interleaved stereo.
std::vector<float> render(int movedIndex, float movedValue) {
    // Each render starts from a reset host and a new synth, so nothing carries over from the one
    // before; the exact comparison with the baseline rests on this.
    RecordingHost::reset();
    auto synth = std::make_unique<Marlune>(RecordingHost::callback);
    for (const auto& [index, value] : kScene) synth->setParameter(index, value);
    // Set after the scene so that it replaces the scene's own value; a negative index moves
    // nothing and gives the baseline.
    if (movedIndex >= 0) synth->setParameter(movedIndex, movedValue);
    synth->resume();

    std::vector<float> result;
    float in[2][kBlock], out[2][kBlock];
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    VstEventList events;
    for (int block = 0, frame = 0; frame < kFrames; ++block, frame += kBlock) {
        for (int f = 0; f < kBlock; ++f) {  // a buzzy "voice": a saw with a slow vowel-like sweep
            // Time counts from the start of the render, not of the block, so both input waves run
            // on without a jump at block edges.
            const double t = (frame + f) / 44100.0;
            const double saw = 2.0 * std::fmod(t * 130.0, 1.0) - 1.0;
            in[0][f] = static_cast<float>(0.5 * saw * (0.6 + 0.4 * std::sin(t * 9.0)));
            in[1][f] = static_cast<float>(0.5 * std::sin(t * 2 * 3.14159265 * 700.0));
        }
        // Events go in before their block is rendered, because their offsets count frames inside
        // that block.
        events.set(eventsOfBlock(block));
        synth->processEvents(events.list());
        synth->processReplacing(inputs, outputs, kBlock);
        for (int f = 0; f < kBlock; ++f) {
            result.push_back(out[0][f]);
            result.push_back(out[1][f]);
        }
    }
    return result;
}

// Picks a value across 0.5 from the current one so that the move is never small: a button flips,
// and other controls move by at least 0.35, as from 0.5 to 0.15.
float movedValueFor(int index, float current) {
    const ParamDef& row = kParamTable[index];
    if (row.controlType == 1) return current < 0.5f ? 1.0f : 0.0f;  // on/off buttons
    return current < 0.5f ? 0.9f : 0.15f;
}

TEST(Patch, EveryBoundParameterChangesTheSoundAndTheUnboundOnesChangeNothing) {
    const std::vector<float> baseline = render(-1, 0);
    float peak = 0;
    for (float sample : baseline) {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    ASSERT_GT(peak, 0.01f) << "the scene makes sound";

    for (int index = 0; index < kParamCount; ++index) {
        const auto scene = kScene.find(index);
        const float current = scene != kScene.end() ? scene->second : kParamTable[index].defaultValue;
        // Mod is taken to stand at 0 whatever its table default, so it moves to the upper value.
        const float moved = movedValueFor(index, index == param::Mod ? 0.0f : current);
        // Compares sample by sample without a tolerance, so a single differing sample counts as a
        // change.
        const bool changed = render(index, moved) != baseline;
        if (index == param::Mod || index == param::Bands)
            EXPECT_FALSE(changed) << kParamTable[index].name << " is read by nothing";
        else
            EXPECT_TRUE(changed) << kParamTable[index].name << " does not reach the sound";
    }
}

TEST(Patch, Lfo1LevelIsSilentWithoutRouting) {
    // With every routing switch of LFO 1 off its depth changes nothing.
    auto renderWith = [](float level) {
        RecordingHost::reset();
        Marlune synth(RecordingHost::callback);
        synth.setParameter(param::Lfo1Level, level);
        synth.setParameter(param::Lfo1Freq, 0.7f);
        float in[2][kBlock] = {}, out[2][kBlock];
        float* inputs[] = {in[0], in[1]};
        float* outputs[] = {out[0], out[1]};
        VstEventList note({midi(0, 0x90, 60, 100)});
        std::vector<float> result;
        synth.setParameter(param::MixCarVol, 1.0f);  // hear the carrier itself
        for (int block = 0; block < 40; ++block) {
            // The note is sent with the first block only and no note-off follows, so it stays held
            // for all 40 blocks.
            synth.processEvents(block == 0 ? note.list() : nullptr);
            synth.processReplacing(inputs, outputs, kBlock);
            result.insert(result.end(), out[0], out[0] + kBlock);
        }
        return result;
    };
    const std::vector<float> without = renderWith(0.0f);
    EXPECT_EQ(renderWith(1.0f), without);
    // Two silent renders would also be equal, so the peak check gives the equality its meaning.
    float peak = 0;
    for (float sample : without) peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.01f) << "with a silent host input the dry carrier still sounds";
}

}  // namespace
