// MoLfo: the control-rate LFO shared by all voices, free (0.16 .. 164 Hz) or synchronised to the
// host tempo in ten divisions, with six forms; restarts on a backward jump of the song position.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoLfo final : public Module {
public:
    // Form indices of the `form` input, truncScale(form, 5).
    enum Form : std::int32_t { Rnd = 0, Sin = 1, Tri = 2, Sqr = 3, Ramp = 4, Saw = 5 };

    explicit MoLfo(ModuleOwner* owner);
    ~MoLfo() = default;

    void paramChanged(std::int32_t index, float value) override;
    // The value moves on control ticks only. Inline, so that a patch that calls it directly
    // passes the sub-blocks between ticks at once.
    void process(std::int32_t, bool controlTick) override {
        if (controlTick) controlStep();
    }

    // Read-only views of the derived state, for tests.
    float phase() const { return cyclePhase; }
    float phaseIncrement() const { return increment; }
    std::int32_t waveform() const { return formIndex; }
    bool isSynced() const { return synced != 0; }

    VoiceValues out;

    ScalarInput rate;
    ScalarInput form;
    ScalarInput sync;

private:
    void controlStep();

    ModuleOwner* owner;
    float cyclePhase = 0.0f;
    float increment = 0.0f;  // cycles per control step
    std::int32_t formIndex = Rnd;
    std::int32_t synced = 0;
    float k1 = 0.0f, k2 = 0.0f, k3 = 0.0f, k4 = 0.0f;
    float heldValue = 0.0f;
    float lastSongPosition = 0.0f;  // quarter notes, at the previous control step
};
