// The AEffect record's entry points and the dispatch of the basic opcodes.
#include "platform/vst/AudioEffect.h"

#include <cstring>

#include "platform/vst/AEffEditor.h"

namespace {

// Connects the plain function pointers a host calls to the virtual methods of an AudioEffect. The
// constructor fills the embedded record and stores this in its object field; the entry points
// recover the effect from there and make the virtual call inside a try block. Opcodes pass through
// dispatchThunk to dispatcher, which unpacks the general arguments for the matching method. Calls
// the other way leave through callHost with the same record, so the host knows which effect is
// speaking.
AudioEffect* effectOf(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

// A host's process must never see one of our exceptions: each entry point swallows them.
VstIntPtr dispatchThunk(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                        float opt) {
    AudioEffect* effect = effectOf(e);
    // Closing is handled apart because the effect must be deleted even when its close() throws.
    // The record e points to lives inside the effect, so neither may be touched after the delete.
    if (opcode == effClose) {
        try {
            effect->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
        }
        delete effect;
        return 1;
    }
    try {
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void processReplacingThunk(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    try {
        effectOf(e)->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void setParameterThunk(AEffect* e, VstInt32 index, float value) {
    try {
        effectOf(e)->setParameter(index, value);
    } catch (...) {
    }
}

float getParameterThunk(AEffect* e, VstInt32 index) {
    try {
        return effectOf(e)->getParameter(index);
    } catch (...) {
        return 0;
    }
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback hostCallback, VstInt32 programCount,
                         VstInt32 paramCount)
    : audioMaster(hostCallback), numPrograms(programCount), numParams(paramCount) {
    // Leaves the flags, the delay and the reserved fields at zero; it has to run before the
    // assignments below, or it would wipe them.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchThunk;
    // The old accumulating call is answered by the replacing one.
    cEffect.process = processReplacingThunk;
    cEffect.setParameter = setParameterThunk;
    cEffect.getParameter = getParameterThunk;
    // The host reads these copies while the dispatcher checks the member, so a changed count has
    // to be written to both.
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    // Hosts tell plug-ins apart by this number; it stays until setUniqueID replaces it.
    cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingThunk;
    cEffect.processDoubleReplacing = nullptr;
}

// The effect owns its editor, so an editor passed to setEditor must come from new and must not be
// deleted elsewhere.
AudioEffect::~AudioEffect() { delete editor; }

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    // Without a callback the answer is 0, the same as a host's "not supported", so callers need no
    // check of their own.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The effect takes the value first, so a host that reads the parameter back during the callback
// finds the new one.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::canProcessReplacing(bool state) {
    setFlag(effFlagsCanReplacing, state);
}

void AudioEffect::programsAreChunks(bool state) {
    setFlag(effFlagsProgramChunks, state);
}

void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstInt32 AudioEffect::getMasterVersion() {
    VstInt32 version = static_cast<VstInt32>(callHost(audioMasterVersion));
    // A host that answers 0, or a missing callback, counts as version 1.
    return version ? version : 1;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // Keeps the flag in step with the pointer: passing null also tells the host there is no editor
    // window.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    // ptr is a text buffer only for some opcodes; the other cases cast the untouched ptr to their
    // own type.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        if (value < numPrograms) setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName: setProgramName(text); return 0;
    case effGetProgramName: getProgramName(text); return 0;
    case effGetParamLabel: getParameterLabel(index, text); return 0;
    case effGetParamDisplay: getParameterDisplay(index, text); return 0;
    case effGetParamName: getParameterName(index, text); return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect: return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen: return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effIdentify: return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk: return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk: return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    // An unknown opcode answers 0, which tells the host it wasn't handled.
    default: return 0;
    }
}
