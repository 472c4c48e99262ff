/*
 * Runs one block through the rig and reports the first broken rule as text, an empty string
 * meaning none. processChecked lays noise and markers in the rig's own buffers, processes, checks
 * the input, then asks judgeOutput and, if that finds nothing, judgeEvents. Both judges read what
 * the last process call left in the rig, so they must run before another block overwrites it.
 * Samples are matched to the marker by bit pattern, since a NaN equals nothing, itself included.
 */
#include "tests/formats/clap/validator/CheckedBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kMarkerBits = 0x7FC01234u;  // a quiet NaN no computation makes

std::uint32_t bitsOf(float sample) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    return bits;
}

std::string at(int channel, std::uint32_t frame) {
    return " at channel " + std::to_string(channel) + ", frame " + std::to_string(frame);
}

std::string judgeOutput(ClapRig& rig, std::uint32_t frames) {
    for (int c = 0; c < 2; ++c) {
        const float* out = rig.output(c);
        // The whole buffer is read, not just the block: with 64 frames, samples 0 to 63 must have
        // lost the marker and those from 64 on must still carry it.
        for (std::uint32_t f = 0; f < ClapRig::kMaxBlock; ++f) {
            const float x = out[f];
            if (f >= frames) {
                if (bitsOf(x) != kMarkerBits)
                    return "a sample past the block was written" + at(c, f);
            } else if (bitsOf(x) == kMarkerBits) {
                // Asked before the finiteness test, which the marker, a NaN, would also fail and
                // so hide that nothing was written.
                return "a sample was left unwritten" + at(c, f);
            } else if (!std::isfinite(x)) {
                return "the output is " + std::to_string(x) + at(c, f);
            } else if (std::fpclassify(x) == FP_SUBNORMAL) {
                return "the output is subnormal" + at(c, f);
            }
        }
    }
    return {};
}

std::string judgeEvents(ClapRig& rig, std::uint32_t frames) {
    const std::vector<PushedEvent>& pushed = rig.outputEvents().events();
    if (!rig.outputEvents().inTimeOrder()) return "the plug-in's events are out of time order";
    for (const PushedEvent& event : pushed) {
        // Frames count from 0: in a block of 256 the last valid time is 255.
        if (event.time >= frames)
            return "the plug-in sent an event at frame " + std::to_string(event.time) +
                   " of a block of " + std::to_string(frames);
        if (event.type == CLAP_EVENT_TRANSPORT) return "the plug-in sent a transport event";
    }
    return {};
}

}  // namespace

std::string processChecked(ClapRig& rig, std::uint32_t frames, SoakRandom& random,
                           const InputEvents& events, const clap_event_transport_t* transport) {
    float marker;
    std::memcpy(&marker, &kMarkerBits, sizeof marker);
    std::vector<float> inputs[2];
    for (int c = 0; c < 2; ++c) {
        float* in = rig.input(c);
        for (std::uint32_t f = 0; f < ClapRig::kMaxBlock; ++f)
            in[f] = f < frames ? static_cast<float>(random.uniform(-1.0, 1.0)) : 0.0f;
        // Copied to the end of the buffer, so a write past the block is caught too.
        inputs[c].assign(in, in + ClapRig::kMaxBlock);
        std::fill(rig.output(c), rig.output(c) + ClapRig::kMaxBlock, marker);
    }
    rig.outputEvents().clear();
    if (rig.process(frames, events, transport) == CLAP_PROCESS_ERROR)
        return "process answered CLAP_PROCESS_ERROR";
    for (int c = 0; c < 2; ++c)
        if (std::memcmp(inputs[c].data(), rig.input(c), ClapRig::kMaxBlock * sizeof(float)) != 0)
            return "the plug-in wrote into its input";
    std::string fault = judgeOutput(rig, frames);
    return fault.empty() ? judgeEvents(rig, frames) : fault;
}

std::vector<float> blockOutput(ClapRig& rig, std::uint32_t frames) {
    std::vector<float> both(rig.output(0), rig.output(0) + frames);
    both.insert(both.end(), rig.output(1), rig.output(1) + frames);
    return both;
}

std::string threadFaults(ClapRig& rig) {
    std::string faults;
    for (const std::string& fault : rig.host().threadFaults()) faults += fault + "; ";
    return faults;
}
