// Fixed renders of the plug-in, made alike by the Windows and the Linux test programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "host/OfflineRenderer.h"

// Everything fed in is made with integer arithmetic and exact float operations, never a library
// function, so both systems feed identical bits; what differs comes from the plug-in.
enum class Modulator {
    Voice,  // buzzing syllables with noisy consonants between them
    Noise,  // white noise, loud and quiet by turns
};

struct RenderScenario {
    std::string name;
    int program = 0;
    double bpm = 120.0;
    Modulator modulator = Modulator::Voice;
    std::vector<RenderEvent> events;  // in frame order
};

constexpr int kScenarioRate = 44100;
constexpr int kScenarioBlock = 512;
constexpr std::int64_t kScenarioContentFrames = 3 * kScenarioRate;  // where MIDI and input end
constexpr std::int64_t kScenarioFrames = kScenarioContentFrames + kScenarioRate / 2;

std::vector<RenderScenario> renderScenarios();

// The scenario as a host plays it: its events and tempo, the modulator (read from input, which
// outlives the plan) in blocks of kScenarioBlock at kScenarioRate, kScenarioFrames long.
RenderPlan scenarioPlan(const RenderScenario& scenario, const InputAudio& input);

// The scenario's program played from the start, both outputs interleaved (left, right), all
// kScenarioFrames of them; empty when the render fails.
std::vector<float> renderScenario(HostedPlugin& plugin, const RenderScenario& scenario);

// The modulator's two channels, kScenarioContentFrames long.
InputAudio modulatorSignal(Modulator modulator);

// The file a scenario's render is kept in: its name with ".f32".
std::string renderFileName(const RenderScenario& scenario);
