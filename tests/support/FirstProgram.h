// What a new instance plays, worked out by hand: the first factory program, "Default", is the
// table's defaults with "Pan" at 0.51 and, as in every program, "Mod" at 0. The LFO forms' 0.5
// lies between Tri (0.4) and Sqr (0.6); the LFO plays trunc(5 v), Tri, so a host showing only
// named positions shows 0.4.
#pragma once

#include "engine/ParamDef.h"

inline float firstProgramValue(int index) {
    if (index == param::Pan) return 0.51f;
    if (index == param::Mod) return 0.0f;
    if (index == param::Lfo1Form || index == param::Lfo2Form) return 0.4f;
    return kParamTable[index].defaultValue;
}
