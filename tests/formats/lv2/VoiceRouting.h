// Where a render's voice goes in a format with a side-chain: the main input, the side-chain, both
// (the side-chain then carrying a second voice) or neither, each input that carries no voice fed
// silence. The VST build, with its one pair of inputs, is fed what the engine must hear: the sum.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "io/AudioFileReader.h"
#include "tests/formats/lv2/Scene.h"

struct VoiceRouting {
    const char* name;
    bool main;
    bool sideChain;
};

inline constexpr VoiceRouting kVoiceRoutings[] = {
    {"MainAlone", true, false},
    {"SideChainAlone", false, true},
    {"Both", true, true},
    {"Neither", false, false},
};

struct RoutedVoice {
    std::optional<InputAudio> main, sideChain;  // none: silence
    InputAudio heard;                           // what the VST build is fed
};

RoutedVoice routeVoice(const VoiceRouting& routing, const InputAudio& voice);

// The demo with its voice routed: the plan with the main input's voice, the side-chain's voice,
// and the VST build's render of the sum on the program.
struct RoutedDemo {
    std::unique_ptr<Scene> scene;
    RoutedVoice voice;
    RenderPlan played;
    Channels vst;
    const InputAudio* sideChain() const { return voice.sideChain ? &*voice.sideChain : nullptr; }
};
// Null when the demo cannot be read.
std::unique_ptr<RoutedDemo> routedDemo(const VoiceRouting& routing, int program);

inline std::string routingName(const VoiceRouting& routing) { return routing.name; }
