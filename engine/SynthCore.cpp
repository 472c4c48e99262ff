// Construction of the engine and its host-facing operations.
#include "engine/SynthCore.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/os/MessageBox.h"
#include "platform/vst/Float2String.h"

namespace {

void copyText(char* destination, const char* source, std::size_t size) {
    std::strncpy(destination, source, size - 1);
    destination[size - 1] = 0;
}

bool equalsIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Lowest and highest rates the sub-block clock can run at: below 500 Hz a control step would be
// shorter than a frame, above this the 1/256-frame counter would overflow 32 bits.
constexpr double kMinSampleRate = 500.0;
constexpr double kMaxSampleRate = 8388607.0;

}  // namespace

SynthCore::SynthCore(audioMasterCallback hostCallback, VstInt32 paramCount, const ParamDef* table,
                     const char* effect, const char* product, const char* vendor)
    : AudioEffectX(hostCallback, kNumPrograms, paramCount) {
    copyText(effectName, effect, sizeof(effectName));
    copyText(productString, product, sizeof(productString));
    copyText(vendorString, vendor, sizeof(vendorString));
    sampleRateInt = 48000;
    samplesPerWholeNote = 2 * sampleRateInt;

    for (int i = 0; i < kParamCount; ++i) paramInfos[i].fill(table[i]);
    for (auto& program : programs) program = std::make_unique<Program>();
    for (int channel = 0; channel < 16; ++channel) currentMidiProgram[channel] = channel;

    controlPeriod = controlCounter = 48000 * 256 / 500;
    maxSubBlock = controlPeriod >> 8;
    framePosition = 0;

    setProgram(0);

    if (hostCallback) {
        setNumInputs(kNumInputs);
        setNumOutputs(kNumOutputs);
        canProcessReplacing();
        programsAreChunks();
    }
}

SynthCore::~SynthCore() = default;

void SynthCore::setSampleRate(float rate) {
    const double rounded = std::nearbyint(static_cast<double>(rate));
    if (!(rounded >= kMinSampleRate && rounded <= kMaxSampleRate)) return;  // keep the last rate
    AudioEffectX::setSampleRate(rate);
    sampleRateInt = static_cast<std::int32_t>(rounded);
    controlPeriod = sampleRateInt * 256 / 500;  // one 500 Hz control step, in 1/256 frames
    controlCounter = controlPeriod;
    maxSubBlock = controlPeriod >> 8;
    if (maxSubBlock >= 256) maxSubBlock = 256;
}

void SynthCore::setBlockSize(VstInt32 size) { AudioEffectX::setBlockSize(size); }

void SynthCore::processReplacing(float**, float** outputs, VstInt32 sampleFrames) {
    if (sampleFrames <= 0) return;
    for (int channel = 0; channel < kNumOutputs; ++channel)
        std::memset(outputs[channel], 0, sizeof(float) * static_cast<std::size_t>(sampleFrames));
}

bool SynthCore::getEffectName(char* text) {
    std::strcpy(text, effectName);
    return true;
}

bool SynthCore::getProductString(char* text) {
    std::strcpy(text, productString);
    return true;
}

bool SynthCore::getVendorString(char* text) {
    std::strcpy(text, vendorString);
    return true;
}

VstInt32 SynthCore::canDo(char* text) {
    static const char* const kAnswersYes[] = {"receiveVstEvents", "receiveVstMidiEvent",
                                              "midiProgramNames"};
    for (const char* yes : kAnswersYes)
        if (std::strcmp(text, yes) == 0) return 1;
    return -1;
}

bool SynthCore::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    if (index < 0 || index >= kNumOutputs) return false;
    std::snprintf(properties->label, sizeof(properties->label), "%s%1d", effectName, index + 1);
    properties->flags = kVstPinIsActive | kVstPinIsStereo;
    return true;
}

void SynthCore::setParameter(VstInt32 index, float value) {
    if (!validIndex(index)) return;
    float v = value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value);
    const std::int32_t steps = paramInfos[index].steps;
    if (steps != 0) {
        const float scaled = v * static_cast<float>(steps);
        v = std::trunc(scaled) / static_cast<float>(steps);
    }
    paramInfos[index].value.store(v, std::memory_order_relaxed);
    programs[curProgram]->values[index] = v;
}

float SynthCore::getParameter(VstInt32 index) {
    return validIndex(index) ? paramInfos[index].value.load(std::memory_order_relaxed) : 0.0f;
}

void SynthCore::getParameterName(VstInt32 index, char* text) {
    *text = 0;
    if (validIndex(index)) std::strcpy(text, paramInfos[index].name);
}

void SynthCore::getParameterLabel(VstInt32 index, char* text) {
    *text = 0;
    if (validIndex(index)) std::strcpy(text, paramInfos[index].label);
}

void SynthCore::getParameterDisplay(VstInt32 index, char* text) {
    *text = 0;
    if (validIndex(index))
        float2string(paramInfos[index].value.load(std::memory_order_relaxed), text,
                     kVstMaxParamStrLen);
}

ParamInfo* SynthCore::findParamInfo(const char* text) {
    const int index = findParamIndex(text);
    return index < 0 ? nullptr : &paramInfos[index];
}

int SynthCore::findParamIndex(const char* text) {
    for (int i = 0; i < kParamCount; ++i)
        if (equalsIgnoringCase(paramInfos[i].name, text)) return i;
    showMessageBox(text, "NotFound");
    return -1;
}

void SynthCore::setProgram(VstInt32 index) {
    if (index < 0 || index >= kNumPrograms) return;
    curProgram = index;
    for (int i = 0; i < kParamCount; ++i) setParameter(i, programs[index]->values[i]);
}

void SynthCore::setProgramName(char* text) { programs[curProgram]->setName(text); }

void SynthCore::getProgramName(char* text) { std::strcpy(text, programs[curProgram]->programName); }

bool SynthCore::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    std::strcpy(text, programs[index]->programName);
    return true;
}
