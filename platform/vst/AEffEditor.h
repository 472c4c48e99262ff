// Base of a plug-in editor window as the VST 2.4 dispatcher drives it.
#pragma once

#include "platform/vst/AEffect.h"

// Gives default answers to the host's editor calls, so that a subclass overrides just what it
// supports. open and close keep the parent window pointer, and isOpen is judged from that pointer
// alone.
class AudioEffect;

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* owner = nullptr) : effect(owner) {}
    virtual ~AEffEditor() = default;

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr) {
        // Stored even though the answer is false, so an override can call this and return its own
        // result.
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(VstInt32) { return false; }

protected:
    // Not owned: the destructor leaves it alone.
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
