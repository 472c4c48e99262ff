// Construction of the instrument.
#include "engine/Marlune.h"

Marlune::Marlune(audioMasterCallback hostCallback)
    : SynthCore(hostCallback, kParamCount, kParamTable, "Marlune", "Marlune", "Tivrel") {
    setUniqueID(kUniqueId);
    loadFactoryBank();
    setProgram(0);
    setSampleRate(44100.0f);
}

Marlune::~Marlune() = default;
