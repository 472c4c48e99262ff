// Every input of a vocoder with the parameter the instrument binds it to.
#pragma once

#include "engine/SynthCore.h"
#include "vocoder/MoVocoder.h"

struct VocoderBinding {
    ScalarInput MoVocoder::*input;
    int index;
};

inline constexpr VocoderBinding kVocoderBindings[] = {
    {&MoVocoder::follow, param::Follow},
    {&MoVocoder::shift, param::Shift},
    {&MoVocoder::mangle, param::Mangle},
    {&MoVocoder::eq1, param::Eq1},
    {&MoVocoder::eq2, param::Eq2},
    {&MoVocoder::eq3, param::Eq3},
    {&MoVocoder::eq4, param::Eq4},
    {&MoVocoder::eq5, param::Eq5},
    {&MoVocoder::eq6, param::Eq6},
    {&MoVocoder::carrierLevel, param::MixCarVol},
    {&MoVocoder::modulatorLevel, param::MixModVol},
    {&MoVocoder::vocodedLevel, param::MixDVocVol},
    {&MoVocoder::monitorCarrier, param::MixMonCar},
    {&MoVocoder::monitorModulator, param::MixMonMod},
    {&MoVocoder::hpf, param::HPF},
    {&MoVocoder::intensity, param::Intensity},
};

inline void bindToParameters(MoVocoder& vocoder, const SynthCore& synth) {
    for (const VocoderBinding& binding : kVocoderBindings)
        (vocoder.*binding.input).bind(&synth.paramInfo(binding.index));
}
