// Reads every float an instance keeps from one block to the next (module buffers, filter and
// envelope memories, delay and reverb lines, the vocoder's frames and envelopes, the voice
// allocator) and reports the denormal ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Marlune;

struct DenormalFinding {
    std::string where;  // "MoVcf.state" and the float's index
    std::size_t index;
    float value;
};

struct StateScanResult {
    std::int64_t floatsRead = 0;
    std::int64_t denormals = 0;
    std::int64_t nonFinite = 0;           // reported, not a failure: a NaN parameter may sit in a program
    std::vector<DenormalFinding> first;   // the first few, for the report
    std::int64_t parameterDenormals = 0;  // in the parameter records and programs, not modules
};

StateScanResult scanState(Marlune& synth);
