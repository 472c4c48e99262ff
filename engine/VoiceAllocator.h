// Turns MIDI notes into the state of eight voices: which voice plays which key, its pitch with
// glide and bend, and a gate carrying the velocity while the key or the pedal holds the note.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/SignalInput.h"

class VoiceAllocator {
public:
    VoiceAllocator();

    void noteOn(int key, int velocity);
    void noteOff(int key);
    void setSustain(int value);  // controller value 0..127; down while bit 0x40 is set
    void resetVoices();
    void setMonoMode(std::int32_t m);
    void setPitchBend(float v);  // 0..16383/16384, centre 0.5
    void setSampleRate(std::int32_t rate) { sampleRate = rate; }
    // Once per sub-block, after the modules ran: glide, bend and freeing finished voices.
    void tick(int frames, bool controlTick);

    // Key to pitch value: 1.0 spans 120 semitones, key 69 is 440 Hz.
    static float keyPitch(int key);

    std::int32_t mono = 0;
    std::int32_t key[kVoices] = {};
    std::int32_t age[kVoices] = {};
    float targetPitch[kVoices] = {};
    float glidedPitch[kVoices] = {};
    float bend = 0;
    std::int32_t sustain = 0;
    float heldVelocity[kVoices] = {};
    std::int32_t active[kVoices] = {};
    std::int32_t groupActive[2] = {};
    VoiceValues pitchOut;
    VoiceValues gateOut;
    VoiceInput activityA;
    VoiceInput activityB;
    ScalarInput monoMode;
    ScalarInput glide;
    ScalarInput bendRange;

private:
    void release(int voice);
    std::int32_t sampleRate = 44100;
};
