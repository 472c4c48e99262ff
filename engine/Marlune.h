// The instrument: the engine with its patch of modules, its chunks and its factory bank.
#pragma once

#include "engine/SynthCore.h"

class Marlune : public SynthCore {
public:
    static constexpr VstInt32 kUniqueId = fourCharCode('7', '9', '1', '5');

    explicit Marlune(audioMasterCallback hostCallback);
    ~Marlune() override;

    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
};
