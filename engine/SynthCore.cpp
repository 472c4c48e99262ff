// Construction of the engine and its host-facing operations.
#include "engine/SynthCore.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/GUIEditor.h"
#include "engine/ParamDisplay.h"
#include "modules/FloatControl.h"
#include "modules/NumericHelpers.h"
#include "platform/os/MessageBox.h"
#include "platform/vst/VoiceLampChoice.h"
#include "platform/vst/VoiceLampState.h"

namespace {

void copyText(char* destination, const char* source, std::size_t size) {
    std::strncpy(destination, source, size - 1);
    destination[size - 1] = 0;
}

unsigned char lowerCase(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    return true;
}

// Set while this thread is inside one of our audio callbacks: parameter changes made there (MIDI
// controllers) reach the modules at once, since nothing else is processing.
thread_local bool onAudioThread = false;

// The flag's place on this thread. Out of line, so that a scope finds it once and writes through
// it on the way out, rather than looking the thread-local up again.
[[gnu::noinline]] bool& audioThreadFlag() { return onAudioThread; }

class AudioCallbackScope {
public:
    AudioCallbackScope() : flag(audioThreadFlag()), outer(flag) { flag = true; }
    ~AudioCallbackScope() { flag = outer; }
    AudioCallbackScope(const AudioCallbackScope&) = delete;
    AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;

private:
    bool& flag;
    bool outer;
};

// Lowest and highest rates the sub-block clock can run at: below 500 Hz a control step would be
// shorter than a frame, above this the 1/256-frame counter would overflow 32 bits.
constexpr double kMinSampleRate = 500.0;
constexpr double kMaxSampleRate = 8388607.0;

// The control clock: kControlRate steps a second, counted in 1/256 frames so that rates that are
// not a multiple of it keep their average step length.
constexpr std::int32_t kClockUnitsPerFrame = 256;
// The rate the engine assumes until the instrument sets 44100 Hz, once its modules exist.
constexpr std::int32_t kConstructionRate = 48000;

std::int32_t controlPeriodAt(std::int32_t sampleRate) {
    return sampleRate * kClockUnitsPerFrame / SynthCore::kControlRate;
}

// Tempo in quarter notes a minute to quarter notes per control step: / 60 s / 500 steps.
constexpr float kBeatsPerTickPerBpm = 3.3333334e-5f;  // 1 / 30000
constexpr double kBeatsPerWholeNote = 4.0;
constexpr double kSecondsPerMinute = 60.0;

// At the highest tempo the fastest synced LFO division, 8 cycles a beat, moves
// 8 * 1000 / 30000 = 0.27 of a cycle a control step.
static_assert(kMaxSampleRate * kBeatsPerWholeNote * kSecondsPerMinute / SynthCore::kLowestTempo <
                  2147483647.0,
              "a whole note at the slowest tempo and the highest rate fits 32 bits");

// Modules recompute every derived value and ignore which change called them: this index stands
// for all the changes made since the last sub-block.
constexpr VstInt32 kAllParams = -1;

}  // namespace

SynthCore::SynthCore(audioMasterCallback hostCallback, VstInt32 paramCount, const ParamDef* table,
                     const char* effect, const char* product, const char* vendor)
    : AudioEffectX(hostCallback, kNumPrograms, paramCount) {
    copyText(effectName, effect, sizeof(effectName));
    copyText(productString, product, sizeof(productString));
    copyText(vendorString, vendor, sizeof(vendorString));
    sampleRateInt = kConstructionRate;
    samplesPerWholeNote = samplesPerWholeNoteWithoutTempo();
    moduleRack = std::make_unique<ModuleRack>(this);
    voiceAllocator = std::make_unique<VoiceAllocator>();
    random.seed(5);
    ccMap = std::make_unique<MidiCcMap>(paramCount, table);

    for (int i = 0; i < kParamCount; ++i) paramInfos[i].fill(table[i]);
    moduleRack->volume.bind(&paramInfos[param::Volume]);
    moduleRack->pan.bind(&paramInfos[param::Pan]);
    for (auto& program : programs) program = std::make_unique<Program>();
    for (int channel = 0; channel < 16; ++channel) currentMidiProgram[channel] = channel;

    controlPeriod = controlCounter = controlPeriodAt(kConstructionRate);
    maxSubBlock = controlPeriod / kClockUnitsPerFrame;
    eventQueue.clear();
    framePosition = 0;

    setProgram(0);
    buildPowerTables();

    if (hostCallback) {
        setNumInputs(kNumInputs);
        setNumOutputs(kNumOutputs);
        canProcessReplacing();
        programsAreChunks();
    }
    voiceAllocator->setMonoMode(0);

    // The engine makes its own editor, as a VST 2.4 instrument does: hosts ask the instance for
    // it through effEditOpen, so the arrow from the engine up to the editor stays.
    guiEditor = new GUIEditor(this, kParamCount, paramInfos, voiceLamp,
                              ccMap->settingsPath());  // registers as our editor
    guiEditor->setKnobMode(kLinearMode);
}

SynthCore::~SynthCore() {
    moduleRack.reset();
    voiceAllocator.reset();
    ccMap.reset();  // rewrites the controller settings file
}

void SynthCore::resume() {
    resumed.store(true);
    AudioEffectX::resume();
}

void SynthCore::suspend() {
    resumed.store(false);
    voiceLamp.darken();
    {
        ScopedFloatControl floatControl;  // as the audio thread would have applied them
        applyPendingParamChanges();
    }
    AudioEffectX::suspend();
}

void SynthCore::setSampleRate(float rate) {
    const double rounded = std::nearbyint(static_cast<double>(rate));
    if (!(rounded >= kMinSampleRate && rounded <= kMaxSampleRate)) return;  // keep the last rate
    AudioEffectX::setSampleRate(rate);
    sampleRateInt = static_cast<std::int32_t>(rounded);
    controlPeriod = controlPeriodAt(sampleRateInt);
    controlCounter = controlPeriod;
    maxSubBlock = controlPeriod / kClockUnitsPerFrame;  // one control step's whole frames
    if (maxSubBlock >= kMaxFrames) maxSubBlock = kMaxFrames;
    moduleRack->setSampleRate(sampleRateInt);
    voiceAllocator->setSampleRate(sampleRateInt);
}

void SynthCore::setBlockSize(VstInt32 size) { AudioEffectX::setBlockSize(size); }

void SynthCore::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    ScopedFloatControl floatControl;
    AudioCallbackScope audio;
    voiceLamp.listen(inputs[0], inputs[1], sampleFrames, voiceAllocator->gateOut, sampleRateInt);
    runBlock(inputs, outputs, sampleFrames);
}

VstInt32 SynthCore::processEvents(VstEvents* events) {
    ScopedFloatControl floatControl;
    AudioCallbackScope audio;
    // Events of the previous block whose offset was never reached go first.
    while (!eventQueue.empty()) dispatchEvent(eventQueue.pop());
    framePosition = 0;
    eventQueue.clear();
    if (events) {
        // The list runs on past the two entries the record declares.
        VstEvent* const* list = events->events;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = list[i];
            if (event && event->type == kVstMidiType) eventQueue.push(*event);
        }
    }
    return 1;
}

[[gnu::always_inline]] inline void SynthCore::refreshTiming() {
    const VstTimeInfo* time = getTimeInfo(kVstPpqPosValid | kVstTempoValid);
    // The tempo as before, at the rate as before: only the position moved.
    if (time && time->tempo == timedTempo && sampleRateInt == timedRate) {
        songPosition = static_cast<float>(time->ppqPos);
    } else if (time && time->tempo >= kLowestTempo && time->tempo <= kHighestTempo) {
        timedTempo = time->tempo;
        timedRate = sampleRateInt;
        beatsPerTick.store(static_cast<float>(time->tempo) * kBeatsPerTickPerBpm,
                           std::memory_order_relaxed);
        const double wholeNote = std::trunc(static_cast<double>(sampleRateInt) *
                                            (kBeatsPerWholeNote * kSecondsPerMinute) / time->tempo);
        samplesPerWholeNote = static_cast<std::int32_t>(wholeNote);
        songPosition = static_cast<float>(time->ppqPos);
    } else {
        // A tempo outside the range a host can mean, or no number at all, cannot time anything:
        // treat it as no information, whatever tempo came before it.
        beatsPerTick.store(kBeatsPerTickWithoutTempo, std::memory_order_relaxed);
        timedTempo = std::numeric_limits<double>::quiet_NaN();
        samplesPerWholeNote = samplesPerWholeNoteWithoutTempo();
        songPosition = 0.0f;
    }
}

// A call goes straight on to its sub-blocks.
[[gnu::always_inline]] inline void SynthCore::runBlock(float** inputs, float** outputs,
                                                       VstInt32 frames) {
    if (frames <= 0) return;
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    applyPendingParamChanges();
    // The host's time is the call's: every sub-block of it plays at the same position and tempo,
    // asked once, after the changes that came before the first.
    refreshTiming();
    for (;;) {
        const int n = frames < maxSubBlock ? frames : maxSubBlock;
        const bool tick = controlCounter <= 0;
        runPatch(n, in0, in1, out0, out1, tick);
        in0 += n;
        in1 += n;
        out0 += n;
        out1 += n;
        if (tick) {  // the voices move on control steps only
            voiceAllocator->tick(n, tick);
            controlCounter += controlPeriod;
        }
        controlCounter -= n * kClockUnitsPerFrame;
        // Counted only while events wait (each handover starts it again at 0): a host that
        // sends none for hours, or a wrapper that skips empty handovers, never overflows it.
        if (!eventQueue.empty()) {
            framePosition += n;
            while (!eventQueue.empty() && framePosition >= eventQueue.front().deltaFrames)
                dispatchEvent(eventQueue.pop());
        }
        frames -= n;
        if (frames == 0) return;
        applyPendingParamChanges();
    }
}

// Out of line: inlined as a guess in the sub-block loop, it kept that loop's cursors in memory.
[[gnu::noinline]] void SynthCore::runPatch(int n, const float* in0, const float* in1, float* out0,
                                           float* out1, bool controlTick) {
    moduleRack->run(n, in0, in1, out0, out1, controlTick);
}

void SynthCore::dispatchEvent(const VstMidiEvent& event) {
    const int status = static_cast<unsigned char>(event.midiData[0]) & 0xF0;  // any channel
    const int d1 = static_cast<unsigned char>(event.midiData[1]);
    const int d2 = static_cast<unsigned char>(event.midiData[2]);
    switch (status) {
    case 0x90:
        if (d2 & 0x7F) {
            voiceAllocator->noteOn(d1 & 0x7F, d2 & 0x7F);
            break;
        }
        [[fallthrough]];  // velocity 0 is a note-off
    case 0x80: voiceAllocator->noteOff(d1 & 0x7F); break;
    case 0xB0:
        controllerChanged(static_cast<signed char>(event.midiData[1]),
                          static_cast<float>(d2 & 0x7F) / 127.0f);
        if (d1 == 64) voiceAllocator->setSustain(d2 & 0x7F);
        if (d1 == 123 || d1 == 126) voiceAllocator->resetVoices();
        break;
    case 0xE0:
        voiceAllocator->setPitchBend(static_cast<float>((d2 & 0x7F) * 128 + (d1 & 0x7F)) /
                                     16384.0f);
        break;
    default: break;  // program change, aftertouch, pressure and system messages
    }
}

void SynthCore::controllerChanged(int controller, float value) {
    // 0 is bank select; a negative number is a data byte with its top bit set, no controller.
    if (controller <= 0) return;
    ccMap->forEachParamOf(controller, [&](int index) { setParameterAutomated(index, value); });
}

void SynthCore::notifyModules(VstInt32 index, float value) {
    if (onAudioThread) {  // inside our audio callback: denormals are flushed already
        moduleRack->broadcastParamChanged(index, value);
        return;
    }
    if (!resumed.load()) {
        // Derived values come out as on the audio thread, denormals flushed.
        ScopedFloatControl floatControl;
        moduleRack->broadcastParamChanged(index, value);
        return;
    }
    paramsPending.store(true, std::memory_order_release);
}

void SynthCore::applyPendingParamChanges() {
    if (paramsPending.exchange(false, std::memory_order_acq_rel))
        moduleRack->broadcastParamChanged(kAllParams, 0.0f);
}

VstIntPtr SynthCore::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float) {
    if (index == kEditorSnapshotCode && ptr && guiEditor)
        return guiEditor->snapshot(*static_cast<EditorSnapshot*>(ptr)) ? 1 : 0;
    if (index == kVoiceLampChoiceCode && guiEditor) {
        guiEditor->chooseVoiceLamp(value != 0);
        return 1;
    }
    if (index == kVoiceLampWhereCode) return reinterpret_cast<VstIntPtr>(voiceLamp.where());
    if (index == kVoiceLampShowCode) {
        const bool state = value >= 0 && value < kVoiceLampStates;
        voiceLamp.show(state ? static_cast<VoiceLamp::State>(value) : VoiceLamp::kIdle);
        return 1;
    }
    return 0;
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
    // A NaN from a corrupt chunk or host is kept as 0: never a live value.
    const float v = keptParamValue(value, paramInfos[index].steps);
    paramInfos[index].value.store(v, std::memory_order_relaxed);
    programs[curProgram]->values[index] = v;
    if (guiEditor) guiEditor->setParameter(index, v);
    notifyModules(index, v);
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
        paramDisplayText(paramInfos[index].value.load(std::memory_order_relaxed), text);
}

ParamInfo* SynthCore::findParamInfo(const char* text) {
    const int index = findParamIndex(text);
    return index < 0 ? nullptr : &paramInfos[index];
}

int SynthCore::findParamIndex(const char* text) {
    const int index = paramIndexNamed(text);
    if (index < 0) showMessageBox(text, "NotFound");
    return index;
}

int SynthCore::paramIndexNamed(std::string_view name) const {
    for (int i = 0; i < kParamCount; ++i)
        if (equalsIgnoringCase(paramInfos[i].name, name)) return i;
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

namespace {
void fillMidiProgramName(MidiProgramName* record) {
    std::strcpy(record->name, "Basic");
    record->midiProgram = 0;
    record->midiBankMsb = -1;
    record->midiBankLsb = -1;
    record->reserved = 0;
    record->parentCategoryIndex = 0;
    record->flags = 0;
}
}  // namespace

VstInt32 SynthCore::getMidiProgramName(VstInt32, MidiProgramName* record) {
    if (!record || record->thisProgramIndex < 0 || record->thisProgramIndex > 127) return 0;
    fillMidiProgramName(record);
    return 1;
}

VstInt32 SynthCore::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* record) {
    if (channel < 0 || channel > 15 || !record) return -1;
    record->thisProgramIndex = currentMidiProgram[channel];
    fillMidiProgramName(record);
    return currentMidiProgram[channel];
}

VstInt32 SynthCore::getMidiProgramCategory(VstInt32, MidiProgramCategory* record) {
    if (!record) return 0;
    std::strcpy(record->name, "None");
    record->parentCategoryIndex = -1;
    record->flags = 0;
    return 1;
}

bool SynthCore::getMidiKeyName(VstInt32, MidiKeyName* record) {
    if (record) {
        record->keyName[0] = 0;
        record->reserved = 0;
        record->flags = 0;
    }
    return false;
}
