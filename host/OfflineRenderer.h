// The block loop of an offline render: each block gets the time information, its MIDI events at
// their frame offsets and the modulator's frames, as a DAW playing back hands them over.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/AudioFileReader.h"
#include "io/TempoMap.h"
#include "platform/vst/AEffect.h"

class HostedPlugin;

struct RenderEvent {
    std::int64_t frame;  // from the start of the render
    std::array<unsigned char, 3> bytes;
};

struct RenderPlan {
    int sampleRate = 44100;
    int blockSize = 512;
    std::vector<RenderEvent> events;    // in frame order
    const InputAudio* input = nullptr;  // at sampleRate; none feeds silence
    std::int64_t contentFrames = 0;     // where the MIDI and the input end
    // None renders until the output has been silent for a second, for at most ten.
    std::optional<std::int64_t> tailFrames;
    TempoMap tempo;
};

enum class RenderEnd { Complete, Stopped, Failed };

class OfflineRenderer {
public:
    static constexpr float kSilence = 1e-5f;  // -100 dBFS: anything quieter counts as silence
    static constexpr double kSilentSeconds = 1.0;
    static constexpr double kMaxTailSeconds = 10.0;
    static constexpr int kMaxOutputChannels = 2;

    // The first two outputs of each block, until stop or the sink answers false with an error.
    using Sink = std::function<bool(const float* const* channels, int frames, std::string& error)>;
    // Frames rendered, and the frames the render is expected to last by now.
    using Progress = std::function<void(std::int64_t done, std::int64_t expected)>;

    OfflineRenderer(HostedPlugin& plugin, const RenderPlan& plan);

    int outputChannels() const;
    // The plug-in is resumed and set up by the caller, and suspended by it afterwards.
    RenderEnd run(const Sink& sink, const Progress& progress, const std::function<bool()>& stop,
                  std::string& error);
    std::int64_t framesRendered() const { return rendered; }

private:
    std::int64_t endFrame() const;  // as far as is known now
    VstTimeInfo timeAt(std::int64_t frame) const;

    HostedPlugin& host;
    const RenderPlan& job;
    std::int64_t rendered = 0;
    std::int64_t lastSounding = -1;  // the last frame any output reached kSilence
};
