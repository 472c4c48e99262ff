// Programs start from the parameter table's defaults.
#include "engine/Program.h"

#include <cstring>

#include "engine/ParamDef.h"

// Fills a program's atomic values from the table's default column and keeps its name terminated.
Program::Program() : values(new std::atomic<float>[kParamCount]), valueCount(kParamCount) {
    for (int i = 0; i < kParamCount; ++i) values[i] = kParamTable[i].defaultValue;
    setName("None");
}

void Program::setName(const char* text) {
    // strncpy writes no terminator when the text fills all 23 places.
    std::strncpy(programName, text, kNameSize - 1);
    programName[kNameSize - 1] = 0;
}
