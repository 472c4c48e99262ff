// One instance of the instrument in each of its formats, made and played as that format's hosts
// make and play it: eight voices struck at the start and held over the noise, on a program, in
// host blocks (512 unless asked) at 44100 Hz, the transport rolling at 120 BPM.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/instrument/NoiseLoop.h"

class PlayingInstance {
public:
    static constexpr int kBlock = 512;
    static constexpr double kRate = 44100.0;

    virtual ~PlayingInstance() = default;
    // Plays on for this many blocks.
    virtual void play(int blocks) = 0;
};

struct InstanceSetup {
    int program = 0;
    int block = PlayingInstance::kBlock;  // 1 to NoiseLoop::kMaxBlock
};

// "vst2" (through our host library), "clap", "vst3" (processor and controller), "lv2", and
// "vst2-window" and "lv2-window": the plug-in with its editor open in a window of the host's,
// which needs an X display.
const std::vector<std::string>& instanceFormats();

// Null with why in error when the format's instance cannot be made.
std::unique_ptr<PlayingInstance> makeInstance(const std::string& format, const NoiseLoop& noise,
                                              std::string& error, const InstanceSetup& setup = {});

// What the format's test host itself keeps for each instance, made alone and never played: the
// VST3 host's event and parameter-change lists, reserved whole as a host that never allocates
// in its audio thread does. Null for the formats whose host keeps little of its own.
std::unique_ptr<PlayingInstance> makeHostAlone(const std::string& format);
