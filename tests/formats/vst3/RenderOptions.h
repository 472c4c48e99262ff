// How a render plays its plan, the same for our VST3 host and for the VST build it is held
// against: the host's block size, whether the transport runs, whether the output buffers are the
// input's, and the parameter changes to send at their frames.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/vst3/interfaces/ParameterChanges.h"

using Channels = std::vector<std::vector<float>>;

// A change of one parameter of the VST3 list at a frame of the render: an engine parameter (its
// index), the program (100), or a mapped MIDI controller (1000 + its number, 1129 pitch bend).
struct TimedChange {
    std::int64_t frame;
    vst3::ParamID id;
    vst3::ParamValue value;
};

struct RenderOptions {
    int blockSize = 512;
    // Off: no time at all, and the engine keeps its own 120 BPM.
    bool transport = true;
    bool inPlace = false;
    std::vector<TimedChange> changes;  // in frame order
};

constexpr vst3::ParamID kProgramParam = 100;
constexpr vst3::ParamID kFirstControllerParam = 1000;
constexpr vst3::ParamID kPitchBendParam = 1129;
