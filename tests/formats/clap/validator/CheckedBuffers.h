// Buffers of our own for blocks of any length (the rig's hold 4,096 frames), separate or shared
// in place, with constant masks on the inputs; each call held to the CLAP validator's rules:
// every output sample written, finite and not subnormal; a channel marked constant quiet;
// nothing written past the block, up to a guard of 4,096 frames past the longest; the inputs and
// the buffer records left as given; output events in time order, inside the block, and no
// transport.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/clap/abi/Process.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/validator/FuzzEvents.h"
#include "tests/formats/clap/validator/ValidatorCase.h"
#include "tests/soak/SoakRandom.h"

class CheckedBuffers {
public:
    // Buffers for blocks of up to `maxFrames`, and the guard past them; with `shared`, each output
    // channel is its input channel, as a host that processes in place hands them over.
    CheckedBuffers(ClapRig& rig, std::uint32_t maxFrames, bool shared = false);

    float* input(int channel) { return inputs[channel].data(); }
    const float* output(int channel) const { return outputs[channel]->data(); }

    // White noise in [-1, 1) over the longest block, the guard silent, the inputs' constant mask
    // cleared.
    void noise(SoakRandom& random);
    // Zeros, the inputs marked constant.
    void silence();

    // One block; the rule the plug-in broke, or nothing.
    std::optional<std::string> run(std::uint32_t frames, const InputEvents& events,
                                   const clap_event_transport_t* transport = nullptr);
    // Fresh noise, drawn after the caller drew the block's events, then the block.
    std::optional<std::string> runOnNoise(std::uint32_t frames, const InputEvents& events,
                                          SoakRandom& random,
                                          const clap_event_transport_t* transport = nullptr);
    // Both output channels of the block just run, one after the other.
    std::vector<float> played(std::uint32_t frames) const;
    clap_process_status status() const { return lastStatus; }
    std::uint64_t outputConstantMask() const { return lastOutputMask; }

    // Runs `count` blocks of `frames` on noise and the events `fill` draws for each.
    template <typename Fill>
    std::optional<std::string> runNoise(int count, std::uint32_t frames, SoakRandom& random,
                                        Fill&& fill) {
        InputEvents events;
        for (int i = 0; i < count; ++i) {
            noise(random);
            BlockEvents drawn;
            fill(drawn, frames);
            drawn.into(events);
            if (auto fault = run(frames, events)) return fault;
        }
        return std::nullopt;
    }

    // Blocks of `frames` on noise, the first with `events`, until both outputs are quiet; the
    // fault, or the reason when `blocks` of them pass without it.
    std::optional<std::string> runUntilQuiet(std::uint32_t frames, const InputEvents& events,
                                             SoakRandom& random, int blocks);

private:
    ClapRig& rig;
    std::uint32_t length;  // the longest block
    std::uint32_t total;   // with the guard
    bool shared;
    std::uint64_t inputMask = 0;
    std::vector<float> inputs[2];
    std::vector<float> ownOutputs[2];
    std::vector<float>* outputs[2];
    clap_process_status lastStatus = CLAP_PROCESS_ERROR;
    std::uint64_t lastOutputMask = 0;
};

// A fresh instance of the rig activated and processing at this rate and longest block; the reason
// when it is not.
std::optional<std::string> activated(ClapRig& rig, double rate, std::uint32_t maxFrames);

// The calls the plug-in made on a thread the interface forbids, as the validator's host checks;
// empty when none.
std::string threadFaults(ClapRig& rig);

// Passed, or failed for the fault.
CaseOutcome outcomeOf(const std::optional<std::string>& fault);

// Every sample of the channel within 0.001 (-60 dBFS) of one level: the validator's quiet,
// which ignores an offset.
bool quiet(const float* channel, std::uint32_t frames);
