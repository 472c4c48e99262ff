// Voice assignment: highest free voice first, else the released voice with the most note-offs
// since its release; mono mode plays voice 0 legato.
#include "engine/VoiceAllocator.h"

#include "modules/NumericHelpers.h"

namespace {
constexpr float kVelocityScale = 0.007874016f;  // 1/127
}

VoiceAllocator::VoiceAllocator() {
    bendRange.bind(&constSourceOne);
    resetVoices();
    mono = 0;
    sustain = 0;
    bend = 0;
}

float VoiceAllocator::keyPitch(int k) {
    const float p = static_cast<float>(k) / 120.0f + 0.003135971f;
    return p > 1.0f ? 1.0f : p;
}

void VoiceAllocator::noteOn(int k, int velocity) {
    const std::int32_t m = truncScale(monoMode(), 1);
    if (m != mono) setMonoMode(m);  // switching the mode releases every voice

    const float gate = static_cast<float>(velocity) * kVelocityScale;
    if (mono) {
        // Legato: a still-gated voice 0 keeps its envelope and glides to the new key.
        key[0] = k;
        targetPitch[0] = keyPitch(k);
        heldVelocity[0] = gateOut[0] = gate;
        active[0] = 1;
        return;
    }

    int chosen = -1;
    std::int32_t oldest = -100000;
    // From voice 7 down: the highest free voice takes the note, else the longest-released one
    // (the first found on a tie).
    for (int i = kVoices - 1; i >= 0; --i) {
        if (!active[i]) {
            chosen = i;
            break;
        }
        if (heldVelocity[i] == 0.0f && age[i] > oldest) {
            oldest = age[i];
            chosen = i;
        }
    }
    if (chosen < 0) return;  // every voice's key is still down

    active[chosen] = 1;
    key[chosen] = k;
    targetPitch[chosen] = keyPitch(k);
    heldVelocity[chosen] = gateOut[chosen] = gate;
}

void VoiceAllocator::release(int voice) {
    heldVelocity[voice] = 0.0f;
    if (!sustain) gateOut[voice] = 0.0f;
}

void VoiceAllocator::noteOff(int k) {
    if (mono) {
        if (key[0] == k) release(0);
        return;
    }
    // Every voice on its own: the order, 7 down to 0 as in the allocation scan, changes nothing.
    for (int i = kVoices - 1; i >= 0; --i) {
        if (heldVelocity[i] == 0.0f) {
            ++age[i];
        } else if (key[i] == k) {
            release(i);
            age[i] = 0;
        }
    }
}

void VoiceAllocator::setSustain(int value) {
    sustain = value & 0x40;
    if (sustain == 0)
        for (int i = 0; i < kVoices; ++i)
            if (heldVelocity[i] == 0.0f) gateOut[i] = 0.0f;
}

void VoiceAllocator::resetVoices() {
    for (int i = 0; i < kVoices; ++i) {
        targetPitch[i] = glidedPitch[i] = 0.0f;
        age[i] = 0;
        heldVelocity[i] = 0.0f;
        gateOut[i] = 0.0f;
    }
}

void VoiceAllocator::setMonoMode(std::int32_t m) {
    resetVoices();
    mono = m;
}

void VoiceAllocator::setPitchBend(float v) {
    // 0.1 pitch units are 12 semitones: a full bend is 12 semitones times "BndRng".
    bend = bendRange() * (v - 0.5f) * 0.1f * 2.0f;
}

void VoiceAllocator::tick(int, bool controlTick) {
    if (!controlTick) return;
    // One-pole glide, 500 updates a second: 1 is instant, 1/1000 a 2 s time constant.
    const float c = 1.0f / fastPow10(3.0f * glide());
    // Every voice on its own: the order, 7 down to 0 as in the allocation scan, changes nothing.
    for (int i = kVoices - 1; i >= 0; --i) {
        glidedPitch[i] += (targetPitch[i] - glidedPitch[i]) * c;
        pitchOut[i] = glidedPitch[i] + bend;
        if (activityA[i] + activityB[i] == 0.0f) active[i] = 0;
    }
    groupActive[0] = active[0] | active[1] | active[2] | active[3];
    groupActive[1] = active[4] | active[5] | active[6] | active[7];
}
