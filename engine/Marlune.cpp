// Construction of the instrument.
#include "engine/Marlune.h"

Marlune::Marlune(audioMasterCallback hostCallback)
    : SynthCore(hostCallback, kParamCount, kParamTable, "Marlune", "Marlune", "Tivrel") {
    setUniqueID(kUniqueId);
    setProgram(0);
    setSampleRate(44100.0f);
}

Marlune::~Marlune() = default;

VstInt32 Marlune::getChunk(void**, bool) { return 0; }

VstInt32 Marlune::setChunk(void*, VstInt32, bool) { return 0; }
