// The reusable engine of the instrument: parameters, programs, timing and the host-facing
// operations, everything a plug-in instance needs apart from its sound patch.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ParamDef.h"
#include "engine/ParamInfo.h"
#include "engine/Program.h"
#include "platform/vst/AudioEffectX.h"

class SynthCore : public AudioEffectX {
public:
    static constexpr int kNumPrograms = 16;
    static constexpr int kNumInputs = 2;
    static constexpr int kNumOutputs = 2;

    SynthCore(audioMasterCallback hostCallback, VstInt32 paramCount, const ParamDef* table,
              const char* effectName, const char* productString, const char* vendorString);
    ~SynthCore() override;

    SynthCore(const SynthCore&) = delete;
    SynthCore& operator=(const SynthCore&) = delete;

    // Host face
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    bool getEffectName(char* text) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstInt32 canDo(char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;

    // Parameters
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    // Lookup by name, ignoring the case of ASCII letters; a miss shows a "NotFound" message.
    ParamInfo* findParamInfo(const char* text);
    int findParamIndex(const char* text);

    // Programs
    void setProgram(VstInt32 index) override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    // The instrument stores and restores its state itself.
    VstInt32 getChunk(void** data, bool isPreset) override = 0;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override = 0;

    const ParamInfo& paramInfo(int index) const { return paramInfos[index]; }
    std::int32_t getSampleRateInt() const { return sampleRateInt; }
    std::int32_t getMaxSubBlock() const { return maxSubBlock; }
    std::int32_t getControlPeriod() const { return controlPeriod; }

protected:
    char effectName[32];
    char productString[32];
    char vendorString[32];
    ParamInfo paramInfos[kParamCount];
    std::unique_ptr<Program> programs[kNumPrograms];
    std::int32_t sampleRateInt;
    float beatsPerTick = 0.004f;  // 120 beats per minute until the host says otherwise
    std::int32_t samplesPerWholeNote;
    float songPosition = 0;
    std::int32_t currentMidiProgram[16];
    std::int32_t maxSubBlock;
    std::int32_t controlPeriod;
    std::int32_t controlCounter;
    std::int32_t framePosition = 0;

private:
    bool validIndex(VstInt32 index) const { return index >= 0 && index < kParamCount; }
};
