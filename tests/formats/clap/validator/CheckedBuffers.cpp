// The outputs are laid with a NaN of our own before each call, so a sample the plug-in never
// wrote is told apart from one it computed.
#include "tests/formats/clap/validator/CheckedBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kUnwrittenBits = 0x7FC01234u;  // a quiet NaN no computation makes
constexpr std::uint32_t kGuard = ClapRig::kMaxBlock;  // a write that runs on is seen this far

float unwritten() {
    float value;
    std::memcpy(&value, &kUnwrittenBits, sizeof value);
    return value;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string at(int channel, std::uint32_t frame) {
    return " at channel " + std::to_string(channel) + ", frame " + std::to_string(frame);
}

}  // namespace

std::optional<std::string> activated(ClapRig& rig, double rate, std::uint32_t maxFrames) {
    if (!rig.ready()) return std::string("no instance could be made and initialised");
    if (!rig.activate(rate, maxFrames))
        return "activation at " + std::to_string(rate) + " Hz, blocks up to " +
               std::to_string(maxFrames) + ", refused";
    return std::nullopt;
}

std::string threadFaults(ClapRig& rig) {
    std::string faults;
    for (const std::string& fault : rig.host().threadFaults()) faults += fault + "; ";
    return faults;
}

CaseOutcome outcomeOf(const std::optional<std::string>& fault) {
    return fault ? CaseOutcome::failed(*fault) : CaseOutcome::passed();
}

bool quiet(const float* channel, std::uint32_t frames) {
    float lowest = INFINITY;
    float highest = 0.0f;
    for (std::uint32_t i = 0; i < frames; ++i) {
        lowest = std::min(lowest, std::fabs(channel[i]));
        highest = std::max(highest, std::fabs(channel[i]));
    }
    return frames == 0 || (highest - lowest) * 0.5f < 0.001f;
}

CheckedBuffers::CheckedBuffers(ClapRig& clapRig, std::uint32_t maxFrames, bool sharedBuffers)
    : rig(clapRig), length(maxFrames), total(maxFrames + kGuard), shared(sharedBuffers) {
    for (int c = 0; c < 2; ++c) {
        // For a longest block of 512 each vector holds 512 + 4,096 = 4,608 samples.
        inputs[c].assign(total, 0.0f);
        ownOutputs[c].assign(total, 0.0f);
        // The other methods reach the output samples through these pointers, whichever vector is
        // behind them.
        outputs[c] = shared ? &inputs[c] : &ownOutputs[c];
    }
}

void CheckedBuffers::noise(SoakRandom& random) {
    for (auto& channel : inputs) {
        // Draws for the longest block, whatever length is run next, so each call makes the same
        // number of draws from the random sequence.
        for (std::uint32_t i = 0; i < length; ++i)
            channel[i] = static_cast<float>(random.uniform(-1.0, 1.0));
        std::fill(channel.begin() + length, channel.end(), 0.0f);
    }
    inputMask = 0;
}

void CheckedBuffers::silence() {
    for (auto& channel : inputs) std::fill(channel.begin(), channel.end(), 0.0f);
    inputMask = 0b11;
}

// Lays the markers, copies the buffers and records, processes once, then compares; the first
// broken rule ends the checks. `frames` may not exceed the constructor's maxFrames, or the block
// would run into the guard. Set the inputs with noise or silence beforehand, else the block gets
// what they last held.
std::optional<std::string> CheckedBuffers::run(std::uint32_t frames, const InputEvents& events,
                                               const clap_event_transport_t* transport) {
    // With shared buffers the marker would wipe out the input about to be processed.
    if (!shared)
        for (auto& channel : ownOutputs) std::fill(channel.begin(), channel.end(), unwritten());
    const std::vector<float> inputsBefore[2] = {inputs[0], inputs[1]};
    // Taken after the marker is laid, so these hold what the samples past the block must still be
    // afterwards.
    const std::vector<float> outputsBefore[2] = {*outputs[0], *outputs[1]};

    float* inputChannels[2] = {inputs[0].data(), inputs[1].data()};
    float* outputChannels[2] = {outputs[0]->data(), outputs[1]->data()};
    clap_audio_buffer_t in{inputChannels, nullptr, 2, 0, inputMask};
    clap_audio_buffer_t out{outputChannels, nullptr, 2, 0, 0};
    const clap_audio_buffer_t inGiven = in;
    const clap_audio_buffer_t outGiven = out;
    rig.outputEvents().clear();
    lastStatus = rig.process(frames, in, out, events, transport);
    lastOutputMask = out.constant_mask;

    if (lastStatus == CLAP_PROCESS_ERROR) return "the block answered CLAP_PROCESS_ERROR";
    if (std::memcmp(&in, &inGiven, sizeof in) != 0 || inputChannels[0] != inputs[0].data() ||
        inputChannels[1] != inputs[1].data())
        return std::string("the plug-in changed the input buffer's record");
    // Compared field by field, unlike the input's record, because the plug-in may set the constant
    // mask of its output.
    if (out.data32 != outGiven.data32 || out.data64 || out.channel_count != 2 ||
        outputChannels[0] != outputs[0]->data() || outputChannels[1] != outputs[1]->data())
        return std::string("the plug-in changed the output buffer's record");
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& output = *outputs[c];
        if (!shared)
            for (std::uint32_t i = 0; i < total; ++i)
                if (!sameBits(inputs[c][i], inputsBefore[c][i]))
                    return "the plug-in wrote into its input" + at(c, i);
        // Bit c speaks for channel c: a mask of 0b10 leaves channel 0 out and holds only channel 1
        // to be quiet.
        if ((lastOutputMask >> c & 1) && !quiet(output.data(), frames))
            return "an output channel marked constant is not" + at(c, 0);
        for (std::uint32_t i = 0; i < frames; ++i) {
            if (sameBits(output[i], unwritten()))
                return "an output sample left unwritten" + at(c, i);
            if (!std::isfinite(output[i])) return "an output sample not finite" + at(c, i);
            if (std::fpclassify(output[i]) == FP_SUBNORMAL)
                return "a subnormal output sample" + at(c, i);
        }
        // Starts at this block's end, not the longest's: 64 frames in buffers for 512 leave 448
        // samples and the guard to stay as they were.
        for (std::uint32_t i = frames; i < total; ++i)
            if (!sameBits(output[i], outputsBefore[c][i]))
                return "the plug-in wrote past the block's " + std::to_string(frames) +
                       " frames" + at(c, i);
    }
    std::uint32_t last = 0;
    for (const PushedEvent& event : rig.outputEvents().events()) {
        // Equal times are in order: 0, 5, 5 passes, 5, 3 does not.
        if (event.time < last) return std::string("output events out of time order");
        if (event.time >= frames) return std::string("an output event past the block");
        if (event.type == CLAP_EVENT_TRANSPORT) return std::string("a transport event output");
        last = event.time;
    }
    return std::nullopt;
}

std::optional<std::string> CheckedBuffers::runOnNoise(std::uint32_t frames,
                                                      const InputEvents& events, SoakRandom& random,
                                                      const clap_event_transport_t* transport) {
    noise(random);
    return run(frames, events, transport);
}

std::vector<float> CheckedBuffers::played(std::uint32_t frames) const {
    // Call this before the next noise or silence: with shared buffers those overwrite the outputs.
    std::vector<float> both(output(0), output(0) + frames);
    both.insert(both.end(), output(1), output(1) + frames);
    return both;
}

std::optional<std::string> CheckedBuffers::runUntilQuiet(std::uint32_t frames,
                                                         const InputEvents& events,
                                                         SoakRandom& random, int blocks) {
    // The caller's events go in once, with the first block; repeating them could keep the sound
    // going.
    const InputEvents none;
    for (int block = 0; block < blocks; ++block) {
        if (auto fault = runOnNoise(frames, block == 0 ? events : none, random)) return fault;
        // Both channels must be quiet in the same block; one falling silent while the other sounds
        // does not end the run.
        if (quiet(output(0), frames) && quiet(output(1), frames)) return std::nullopt;
    }
    return "still sounding after " + std::to_string(blocks) + " blocks";
}
