// The second voice is the first a third of a second later at half its level: where both play,
// the sum is neither of them.
#include "tests/formats/lv2/VoiceRouting.h"

namespace {

// Splits one voice over two inputs and renders the reference for it. routeVoice() fills the inputs
// the routing names and adds them up sample by sample; routedDemo() feeds that sum to the VST
// build and keeps a second plan whose input is the main voice alone.
constexpr std::size_t kLaterFrames = 14700;

InputAudio secondVoice(const InputAudio& voice) {
    InputAudio later;
    for (std::size_t c = 0; c < 2; ++c) {
        const std::vector<float>& from = voice.channels[c];
        later.channels[c].assign(from.size(), 0.0f);
        // Frame 14700 gets half of frame 0; a voice no longer than the delay leaves the second one
        // silent.
        for (std::size_t i = kLaterFrames; i < from.size(); ++i)
            later.channels[c][i] = 0.5f * from[i - kLaterFrames];
    }
    return later;
}

}  // namespace

RoutedVoice routeVoice(const VoiceRouting& routing, const InputAudio& voice) {
    RoutedVoice routed;
    if (routing.main) routed.main = voice;
    if (routing.sideChain) routed.sideChain = routing.main ? secondVoice(voice) : voice;
    for (std::size_t c = 0; c < 2; ++c) {
        std::vector<float>& heard = routed.heard.channels[c];
        heard.assign(voice.channels[c].size(), 0.0f);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (routed.main) heard[i] += routed.main->channels[c][i];
            if (routed.sideChain) heard[i] += routed.sideChain->channels[c][i];
        }
    }
    return routed;
}

std::unique_ptr<RoutedDemo> routedDemo(const VoiceRouting& routing, int program) {
    auto routed = std::make_unique<RoutedDemo>();
    routed->scene = demoScene();
    if (!routed->scene) return nullptr;
    routed->voice = routeVoice(routing, routed->scene->voice);
    RenderPlan fed = routed->scene->plan;
    // Set on a copy of the plan, so the scene's own keeps its input.
    fed.input = &routed->voice.heard;
    routed->vst = renderWithVst(fed, program);
    routed->played = routed->scene->plan;
    // Points into the RoutedDemo itself, so the plan is good only while that object lives; null
    // stands for a silent main input.
    routed->played.input = routed->voice.main ? &*routed->voice.main : nullptr;
    return routed;
}
