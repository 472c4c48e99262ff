// One row of the instrument's static parameter table: the parameter's name, default, default
// MIDI controller, editor control and display-format text.
#pragma once

#include <cstdint>

struct ParamDef {
    std::int32_t controlType;  // 0 none, 1 on/off button, 2 vertical slider, 5-7 knob, 11/12 switch
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    const char* name;
    std::int32_t startAngle;  // degrees
    std::int32_t rangeAngle;  // degrees
    float defaultValue;
    std::int32_t midiCc;  // -1: none
    std::int32_t bitmapId;
    std::int32_t bitmapId2;
    std::int32_t handleBitmapId;
    std::int32_t steps;  // 0: continuous
    std::int32_t frameHeight;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::int32_t switchMark;
    const char* format;
};

constexpr int kParamCount = 68;

extern const ParamDef kParamTable[kParamCount];

// Parameter indices, in table order.
namespace param {
enum Index : int {
    Volume,
    Pan,
    Mod,
    BndRng,
    Osc1Frm,
    Osc1Tun,
    Detun1,
    Osc1PW,
    Osc2Frm,
    Osc2Tun,
    Detun2,
    Osc2PW,
    Osc3Frm,
    Osc3Tun,
    Detun3,
    Osc3PW,
    Osc1Vol,
    Osc1Vo2,
    Osc1Vo3,
    Lfo1Form,
    Lfo1Sync,
    Lfo1Freq,
    Lfo1Osc1,
    Lfo1Osc2,
    Lfo1Osc3,
    Lfo1Filter,
    Lfo1Moddest,
    Lfo1Level,
    Lfo2Form,
    Lfo2Sync,
    Lfo2Freq,
    Lfo2Osc1,
    Lfo2Osc2,
    Lfo2Osc3,
    Lfo2Filter,
    Lfo2Moddest,
    Lfo2Level,
    Cutoff,
    Reso,
    Attack,
    Release,
    Mono,
    Glide,
    Follow,
    Shift,
    Mangle,
    Bands,
    Eq1,
    Eq2,
    Eq3,
    Eq4,
    Eq5,
    Eq6,
    DlyTime,
    DlyFbk,
    DlyLv,
    ChrsRat,
    ChrsLv,
    RevTime,
    RevStereo,
    RevLevel,
    MixDVocVol,
    MixCarVol,
    MixModVol,
    HPF,
    MixMonCar,
    MixMonMod,
    Intensity,
};
}  // namespace param
