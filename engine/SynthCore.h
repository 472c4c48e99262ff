// The reusable engine of the instrument: parameters, programs, timing and the host-facing
// operations, everything a plug-in instance needs apart from its sound patch.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/EventQueue.h"
#include "engine/MidiCcMap.h"
#include "engine/ParamDef.h"
#include "engine/ParamInfo.h"
#include "engine/Program.h"
#include "engine/VoiceAllocator.h"
#include "engine/VoiceLamp.h"
#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Random15.h"
#include "platform/vst/AudioEffectX.h"

class GUIEditor;

class SynthCore : public AudioEffectX, public ModuleOwner {
public:
    static constexpr int kNumPrograms = 16;
    static constexpr int kNumInputs = 2;
    static constexpr int kNumOutputs = 2;
    // Control steps a second, at every sample rate.
    static constexpr std::int32_t kControlRate = 500;
    // The tempos a host can mean, in quarter notes a minute; any other times nothing.
    static constexpr double kLowestTempo = 1.0;
    static constexpr double kHighestTempo = 1000.0;

    SynthCore(audioMasterCallback hostCallback, VstInt32 paramCount, const ParamDef* table,
              const char* effectName, const char* productString, const char* vendorString);
    ~SynthCore() override;

    SynthCore(const SynthCore&) = delete;
    SynthCore& operator=(const SynthCore&) = delete;

    // Host face
    void resume() override;
    void suspend() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* text) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    VstInt32 getVendorVersion() override { return 1000; }
    VstInt32 canDo(char* text) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    // Our vendor-specific calls: a picture of the open editor (platform/vst/EditorSnapshot.h),
    // and the host's choice of the voice lamp (platform/vst/VoiceLampChoice.h).
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Parameters
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    // Lookup by name, ignoring the case of ASCII letters; a miss shows a "NotFound" message.
    ParamInfo* findParamInfo(const char* text);
    int findParamIndex(const char* text);
    // The same lookup without a message, for the chunk reader, which reports its misses together.
    int paramIndexNamed(std::string_view name) const;

    // Programs
    void setProgram(VstInt32 index) override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool beginSetProgram() override { return true; }
    bool endSetProgram() override { return true; }

    // MIDI program names: fixed answers, one "Basic" program per channel.
    VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* record) override;
    VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* record) override;
    VstInt32 getMidiProgramCategory(VstInt32 channel, MidiProgramCategory* record) override;
    bool hasMidiProgramsChanged(VstInt32) override { return false; }
    bool getMidiKeyName(VstInt32 channel, MidiKeyName* record) override;

    // The instrument stores and restores its state itself.
    VstInt32 getChunk(void** data, bool isPreset) override = 0;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override = 0;

    // Every parameter mapped to a MIDI controller follows its messages, as automation.
    void controllerChanged(int controller, float value);

    const ParamInfo& paramInfo(int index) const { return paramInfos[index]; }
    VoiceAllocator& allocator() { return *voiceAllocator; }
    const VoiceLamp& lamp() const { return voiceLamp; }

    // What the modules read of their engine.
    ModuleRack& rack() override { return *moduleRack; }
    const std::int32_t* activeVoices() const override { return voiceAllocator->active; }
    const std::int32_t* activeGroups() const override { return voiceAllocator->groupActive; }
    float getBeatsPerTick() const override { return beatsPerTick.load(std::memory_order_relaxed); }
    std::int32_t getSamplesPerWholeNote() const override { return samplesPerWholeNote; }
    const std::int32_t* samplesPerWholeNotePlace() const override { return &samplesPerWholeNote; }
    float getSongPosition() const override { return songPosition; }
    std::int32_t getSampleRateInt() const override { return sampleRateInt; }
    Random15& randomGenerator() override { return random; }

    std::int32_t getMaxSubBlock() const { return maxSubBlock; }
    std::int32_t getControlPeriod() const { return controlPeriod; }

protected:
    char effectName[32];
    char productString[32];
    char vendorString[32];
    ParamInfo paramInfos[kParamCount];
    std::unique_ptr<Program> programs[kNumPrograms];
    std::int32_t sampleRateInt;
    // Without time information the engine plays at 120 quarter notes a minute: 2 a second over
    // 500 control steps, and a whole note of two seconds.
    static constexpr float kBeatsPerTickWithoutTempo = 0.004f;
    std::int32_t samplesPerWholeNoteWithoutTempo() const { return 2 * sampleRateInt; }

    // Written by the audio thread, read by parameter changes on any thread.
    std::atomic<float> beatsPerTick{kBeatsPerTickWithoutTempo};
    std::int32_t samplesPerWholeNote;
    float songPosition = 0;
    // The tempo and rate the two above were worked out from; a NaN tempo matches none.
    double timedTempo = std::numeric_limits<double>::quiet_NaN();
    std::int32_t timedRate = 0;
    std::unique_ptr<VoiceAllocator> voiceAllocator;
    std::unique_ptr<ModuleRack> moduleRack;
    std::unique_ptr<MidiCcMap> ccMap;
    EventQueue eventQueue;
    std::int32_t currentMidiProgram[16];
    std::int32_t maxSubBlock;
    std::int32_t controlPeriod;
    std::int32_t controlCounter;
    std::int32_t framePosition = 0;

    // The sub-block loop: modules, voices, control clock and queued events. Inline in
    // processReplacing, its one caller.
    inline void runBlock(float** inputs, float** outputs, VstInt32 frames);
    // One sub-block of n frames through the rack, its modules by the rack's table; an instrument
    // that knows its patch calls its modules itself.
    virtual void runPatch(int n, const float* in0, const float* in1, float* out0, float* out1,
                          bool controlTick);
    void dispatchEvent(const VstMidiEvent& event);

private:
    bool validIndex(VstInt32 index) const { return index >= 0 && index < kParamCount; }
    inline void refreshTiming();  // inline in runBlock, its one caller
    void notifyModules(VstInt32 index, float value);
    void applyPendingParamChanges();

    Random15 random;
    // Whether a voice arrives, measured on every block for the editor.
    VoiceLamp voiceLamp;
    // The window, owned by the SDK base as its editor; every stored change is shown in it.
    GUIEditor* guiEditor = nullptr;
    // Parameter changes from other threads while the host runs us: the modules recompute on the
    // audio thread before its next sub-block, never in the middle of one.
    std::atomic<bool> resumed{false};
    std::atomic<bool> paramsPending{false};
};
