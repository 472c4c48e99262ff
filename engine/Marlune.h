// The instrument: the engine with its patch of modules, its chunks and its factory bank.
#pragma once

#include <memory>

#include "effects/MoEffect.h"
#include "engine/PatchWiring.h"
#include "engine/SynthCore.h"
#include "modules/MoEgAR.h"
#include "modules/MoLfo.h"
#include "modules/MoMix.h"
#include "modules/MoOsc.h"
#include "modules/MoPolyMix1.h"
#include "modules/MoVca.h"
#include "modules/MoVcf.h"
#include "platform/os/ZeroPages.h"
#include "vocoder/MoVocoder.h"

class Marlune : public SynthCore {
public:
    static constexpr VstInt32 kUniqueId = fourCharCode('7', '9', '1', '5');
    static constexpr VstInt32 kProgramChunkSize = 2164;
    static constexpr VstInt32 kBankChunkSize = 21748;
    static constexpr int kOscillators = VoiceChain::kOscillators;

    explicit Marlune(audioMasterCallback hostCallback);
    ~Marlune() override;

    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    // Switched on to play: the effects' storage is backed before the first block writes it.
    void resume() override;

    // Applies the bank stored with the plug-in; without one nothing changes.
    void loadFactoryBank();

protected:
    // The patch's modules called one by one, in the order they registered with the rack.
    void runPatch(int n, const float* in0, const float* in1, float* out0, float* out1,
                  bool controlTick) override;

private:
    void createModules();
    void bindInputs();
    void setTextChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset);
    bool setFloatChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset);

    std::unique_ptr<MoOsc> oscillators[kOscillators];
    std::unique_ptr<MoLfo> lfo1;
    std::unique_ptr<MoLfo> lfo2;
    std::unique_ptr<MoMix> mixer;
    std::unique_ptr<MoVcf> filter;
    std::unique_ptr<MoVca> amplifier;
    std::unique_ptr<MoEgAR> envelope;
    std::unique_ptr<MoPolyMix1> voiceSum;
    std::unique_ptr<MoVocoder> vocoder;
    // The effects' lines and rings, outliving the module that runs them.
    ZeroPages effectStorage{MoEffect::kStorageFloats * sizeof(float)};
    std::unique_ptr<MoEffect> effects;

    // Filled by getChunk, valid until its next call: one per instance, since hosts save
    // several instances from several threads.
    unsigned char chunkBuffer[kBankChunkSize];
};
