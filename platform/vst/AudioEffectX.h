// The VST 2.4 extended effect: events, pins, names, MIDI program names and the host's time.
#pragma once

#include "platform/vst/AudioEffect.h"

// Gives the extended opcodes one virtual method each, with a default that declines, so a plug-in
// overrides only what it supports. The dispatcher override turns host calls into these methods,
// and the host services below them go out through the base's callHost. resume ties the two
// directions together: it consults canDo and then calls wantEvents. A plug-in that overrides
// resume without calling this one has to request MIDI itself.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback hostCallback, VstInt32 programCount, VstInt32 paramCount)
        : AudioEffect(hostCallback, programCount, paramCount) {}

    // Asks for MIDI when the plug-in says it takes MIDI events.
    void resume() override;

    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    // Unlike most defaults this one says yes, so a parameter that must not be automated needs an
    // override.
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual VstInt32 getPlugCategory();
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    // 0 means "don't know". A plug-in that takes MIDI must answer 1 to "receiveVstMidiEvent", or
    // resume won't ask the host for events.
    virtual VstInt32 canDo(char*) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual bool getParameterProperties(VstInt32, void*) { return false; }
    virtual VstInt32 getMidiProgramName(VstInt32, MidiProgramName*) { return 0; }
    // -1 rather than 0, because 0 would be a valid program number.
    virtual VstInt32 getCurrentMidiProgram(VstInt32, MidiProgramName*) { return -1; }
    virtual VstInt32 getMidiProgramCategory(VstInt32, MidiProgramCategory*) { return 0; }
    virtual bool hasMidiProgramsChanged(VstInt32) { return false; }
    virtual bool getMidiKeyName(VstInt32, MidiKeyName*) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual VstInt32 setProcessPrecision(VstInt32) { return 0; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    // Goes through the two virtual setters, size first, so an override of either also sees the
    // combined call. While setBlockSize runs, the old sample rate is still in place.
    virtual void setBlockSizeAndSampleRate(VstInt32 size, float rate) {
        setBlockSize(size);
        setSampleRate(rate);
    }

    // Host services
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    virtual bool wantEvents(VstInt32 filter = 1);
    // Each beginEdit needs an endEdit with the same index after the changes, or the host is left
    // with an open edit. The result says whether the host answered with a nonzero value.
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    virtual bool ioChanged();
    virtual bool updateDisplay();
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    virtual void isSynth(bool state = true);

    // Overrides the base dispatcher, so the record's entry point reaches the extended opcodes
    // without a change to the record.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;
};
