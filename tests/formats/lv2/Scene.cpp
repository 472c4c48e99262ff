// The VST build driven as the render command drives it: rate, block size, resume, program, blocks.
#include "tests/formats/lv2/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/HostedPlugin.h"
#include "io/MidiFileReader.h"

// When either file cannot be read, the test is marked failed here and the caller gets null.
std::unique_ptr<Scene> demoScene(std::optional<double> bpm) {
    std::string error;
    const std::optional<MidiSequence> chords = MidiFileReader::read(DEMO_CHORDS, error);
    std::optional<InputAudio> voice = AudioFileReader::read(DEMO_VOICE, 44100, error);
    if (!chords || !voice) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->voice = std::move(*voice);
    RenderPlan& plan = scene->plan;
    // Seconds become the nearest frame: at 44100 Hz, 0.5 s is frame 22050. The messages keep their
    // order, which forgeBlock relies on.
    for (const MidiMessage& message : chords->messages)
        plan.events.push_back({std::llround(message.seconds * plan.sampleRate), message.bytes});
    // Points into the scene itself. The scene lives on the heap, so the pointer survives handing
    // over the unique_ptr, but not the scene's end.
    plan.input = &scene->voice;
    // The longer of voice and MIDI, so neither is cut off.
    plan.contentFrames =
        std::max<std::int64_t>(static_cast<std::int64_t>(scene->voice.channels[0].size()),
                               std::llround(chords->lengthSeconds * plan.sampleRate));
    // A given bpm replaces only the tempo map; the events stay at the frames the file's own tempo
    // gave them.
    plan.tempo = bpm ? TempoMap(*bpm) : chords->tempo;
    return scene;
}

Channels renderWithVst(const RenderPlan& plan, int program) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    if (!plugin) {
        ADD_FAILURE() << error;
        return {};
    }
    plugin->open();
    plugin->setSampleRate(static_cast<float>(plan.sampleRate));
    plugin->setBlockSize(plan.blockSize);
    plugin->resume();
    plugin->setProgram(program);
    OfflineRenderer renderer(*plugin, plan);
    Channels out(2);
    // The callback appends each block to the result, so its length is whatever the renderer
    // delivers.
    const RenderEnd end = renderer.run(
        [&](const float* const* channels, int frames, std::string&) {
            for (std::size_t c = 0; c < 2; ++c)
                out[c].insert(out[c].end(), channels[c], channels[c] + frames);
            return true;
        },
        [](std::int64_t, std::int64_t) {}, [] { return false; }, error);
    plugin->suspend();
    // An EXPECT, as an ASSERT cannot return from a function with a result; the caller still gets
    // what was rendered.
    EXPECT_EQ(end, RenderEnd::Complete) << error;
    return out;
}

float largestDifference(const Channels& a, const Channels& b) {
    // Differing channel counts or lengths count as infinitely far apart, so no tolerance accepts
    // them.
    if (a.size() != b.size()) return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (std::size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < a[c].size(); ++i)
            largest = std::max(largest, std::fabs(a[c][i] - b[c][i]));
    }
    return largest;
}
