// The material a render plays, as `marlune render` plans it, and the VST build's rendering of
// it: the reference the LV2 build is held against.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "io/AudioFileReader.h"
#include "host/OfflineRenderer.h"
#include "tests/formats/lv2/Lv2Rig.h"

struct Scene {
    InputAudio voice;
    RenderPlan plan;  // reads voice
};

// The demo's chords and voice at 44100 Hz in blocks of 512, at the MIDI file's tempo or, when
// given, at this one.
std::unique_ptr<Scene> demoScene(std::optional<double> bpm = std::nullopt);
// The plan through the VST build on this program, rendered until it has been silent a second.
Channels renderWithVst(const RenderPlan& plan, int program);
// The largest difference between two renders, or infinity when their shapes differ.
float largestDifference(const Channels& a, const Channels& b);
