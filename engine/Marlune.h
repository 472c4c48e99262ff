// The instrument: the engine with its patch of modules, its chunks and its factory bank.
#pragma once

#include "engine/SynthCore.h"

class Marlune : public SynthCore {
public:
    static constexpr VstInt32 kUniqueId = fourCharCode('7', '9', '1', '5');
    static constexpr VstInt32 kProgramChunkSize = 2164;
    static constexpr VstInt32 kBankChunkSize = 21748;

    explicit Marlune(audioMasterCallback hostCallback);
    ~Marlune() override;

    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Applies the bank stored with the plug-in; without one nothing changes.
    void loadFactoryBank();

private:
    void setTextChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset);
    bool setFloatChunk(const unsigned char* bytes, VstInt32 byteSize, bool isPreset);

    // Filled by getChunk, valid until its next call: one per instance, since hosts save
    // several instances from several threads.
    unsigned char chunkBuffer[kBankChunkSize];
};
