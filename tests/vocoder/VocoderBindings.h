// Every input of a vocoder with the parameter the instrument binds it to, and its default there.
#pragma once

#include "engine/ParamDef.h"
#include "vocoder/MoVocoder.h"

// Ties member pointers to parameter indices so that one loop can wire a whole vocoder: the rig's
// constructor sets the knob at each index to the default and binds the input to that knob.
struct VocoderBinding {
    ScalarInput MoVocoder::*input;
    int index;
    float defaultValue;
};

// An index may appear once only: the rig keeps one knob per index, so a second row would overwrite
// the first one's default.
inline constexpr VocoderBinding kVocoderBindings[] = {
    {&MoVocoder::follow, param::Follow, 0.5f},
    {&MoVocoder::shift, param::Shift, 0.5f},
    {&MoVocoder::mangle, param::Mangle, 0.0f},
    {&MoVocoder::eq1, param::Eq1, 0.5f},
    {&MoVocoder::eq2, param::Eq2, 0.5f},
    {&MoVocoder::eq3, param::Eq3, 0.5f},
    {&MoVocoder::eq4, param::Eq4, 0.5f},
    {&MoVocoder::eq5, param::Eq5, 0.5f},
    {&MoVocoder::eq6, param::Eq6, 0.5f},
    {&MoVocoder::carrierLevel, param::MixCarVol, 0.0f},
    {&MoVocoder::modulatorLevel, param::MixModVol, 0.0f},
    {&MoVocoder::vocodedLevel, param::MixDVocVol, 0.5f},
    {&MoVocoder::monitorCarrier, param::MixMonCar, 0.0f},
    {&MoVocoder::monitorModulator, param::MixMonMod, 0.0f},
    {&MoVocoder::hpf, param::HPF, 0.5f},
    {&MoVocoder::intensity, param::Intensity, 0.5f},
};
