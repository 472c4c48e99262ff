// The bench's load: eight voices struck at the start and held, over a noise modulator on every
// input, played through one plug-in instance in host blocks as a DAW plays it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "bench/instrument/NoiseLoop.h"

struct HeldChordSetup {
    int program = 0;
    int sampleRate = 44100;
    int blockSize = 512;  // 1 to NoiseLoop::kMaxBlock
};

class HeldChordRun {
public:
    // Two octaves of C major, one note a voice.
    static constexpr std::array<unsigned char, 8> kNotes = {48, 52, 55, 60, 64, 67, 72, 76};
    static constexpr unsigned char kVelocity = 100;
    static constexpr double kTempo = 120.0;

    // Loaded, set up, resumed and on its program, with the chord struck; null with why in error.
    static std::unique_ptr<HeldChordRun> start(const std::string& pluginPath,
                                               const HeldChordSetup& setup,
                                               const NoiseLoop& modulator, std::string& error);
    ~HeldChordRun();  // suspends the plug-in

    HeldChordRun(const HeldChordRun&) = delete;
    HeldChordRun& operator=(const HeldChordRun&) = delete;

    HostedPlugin& plugin() { return *hosted; }
    const HeldChordSetup& setup() const { return settings; }
    // The frames of whole blocks that cover this many seconds.
    std::int64_t framesFor(double seconds) const;
    // Plays on for at least this many frames, in whole blocks.
    void play(std::int64_t frames);
    // The last block played, on each of the plug-in's outputs.
    int outputCount() const { return static_cast<int>(outputs.size()); }
    const float* output(int channel) const { return outputs[static_cast<std::size_t>(channel)]; }
    // CPU seconds the process spends per second of audio over the next `seconds` of it.
    double cpuPerSecond(double seconds);

private:
    HeldChordRun(std::unique_ptr<HostedPlugin> plugin, const HeldChordSetup& setup,
                 const NoiseLoop& modulator);

    std::unique_ptr<HostedPlugin> hosted;
    HeldChordSetup settings;
    const NoiseLoop& noise;
    std::vector<std::vector<float>> inputBuffers;
    std::vector<std::vector<float>> outputBuffers;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    std::int64_t played = 0;
};
