// The scenarios: every factory program, then controllers, pitch bend, sustain and noise.
#include "tests/windows/RenderScenarios.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Builds fixed lists of MIDI events and a synthetic input signal, and plays them through a plug-in
// into one interleaved buffer. The list makers place events by frame arithmetic without regard to
// order; scenario() sorts them before they reach a plan. renderScenario makes the input, joins it
// with the events in a plan, readies the plug-in and collects what the renderer hands over. The
// input's generator is seeded anew on each call, so two renders of one scenario are fed the same
// samples.
constexpr std::int64_t kSecond = kScenarioRate;

// Numerical Recipes' generator: the same 32-bit sequence on every system.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state(seed) {}
    // Uniform in [-1, 1), in steps of 2^-23.
    float next() {
        // Unsigned arithmetic wraps at 2^32, the generator's modulus; in a signed state the
        // overflow would be undefined.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float's mantissa, so nothing is rounded: 0 gives -1, 8388608 gives
        // 0 and 16777215 gives 1 - 2^-23.
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

private:
    std::uint32_t state;
};

RenderEvent event(std::int64_t frame, int status, int data1, int data2) {
    return {frame,
            {static_cast<unsigned char>(status), static_cast<unsigned char>(data1),
             static_cast<unsigned char>(data2)}};
}

// Four chords of four notes, 0.75 seconds apart (off the block grid), each held 0.7 seconds.
void addProgression(std::vector<RenderEvent>& events, std::int64_t holdFrames = kSecond * 7 / 10) {
    const int chords[4][4] = {{48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65},
                              {43, 55, 62, 67}};
    const int velocities[4] = {100, 90, 118, 76};
    for (int c = 0; c < 4; ++c) {
        // The second chord starts at frame 33075, 307 frames into a block of 512, and its releases
        // begin at 63945. The third starts at 66150, so a note they share, such as 60, is released
        // before it is struck again.
        const std::int64_t start = c * kSecond * 3 / 4;
        for (int n = 0; n < 4; ++n) {
            events.push_back(event(start + n * 7, 0x90, chords[c][n], velocities[c] - 3 * n));
            events.push_back(event(start + holdFrames + n * 5, 0x80, chords[c][n], 64));
        }
    }
}

std::vector<RenderEvent> progression() {
    std::vector<RenderEvent> events;
    addProgression(events);
    return events;
}

// The table's controllers: Cutoff 57, Reso 58, Mod and Lfo1Freq both 41, Mono 59, Glide 5,
// Volume 7, and 87 for HPF and Intensity together.
std::vector<RenderEvent> controllers() {
    std::vector<RenderEvent> events = progression();
    for (int step = 0; step < 120; ++step) {
        const std::int64_t frame = 300 + step * 1100;
        const int down = 127 - step;               // Cutoff closes slowly
        // A triangle over 40 steps: 0 at step 0, 120 at step 20, 6 at step 39. So 127 - wave below
        // stays within 7 to 127.
        const int wave = step % 40 < 20 ? step % 40 * 6 : (40 - step % 40) * 6;
        events.push_back(event(frame, 0xB0, 57, std::max(down, 10)));
        events.push_back(event(frame + 40, 0xB0, 58, wave));
        if (step % 4 == 0) events.push_back(event(frame + 80, 0xB0, 41, wave));
        if (step % 6 == 0) events.push_back(event(frame + 120, 0xB0, 87, 127 - wave));
    }
    events.push_back(event(kSecond, 0xB0, 7, 50));
    // Frame 66149 is one before the third chord, so glide and mono are sent before its first note.
    events.push_back(event(kSecond * 3 / 2 - 1, 0xB0, 5, 70));
    events.push_back(event(kSecond * 3 / 2 - 1, 0xB0, 59, 127));  // mono, gliding, from here
    return events;
}

// A held chord, bent up to the top, down to the bottom and back to the middle.
std::vector<RenderEvent> pitchBend() {
    std::vector<RenderEvent> events;
    for (int note : {50, 57, 62, 66}) {
        events.push_back(event(0, 0x90, note, 100));
        events.push_back(event(kScenarioContentFrames - kSecond / 4, 0x80, note, 0));
    }
    const int steps = 500;
    for (int step = 0; step <= steps; ++step) {
        // A triangle: 8192 up to 16383, down to 0, up to 8192.
        const int quarter = steps / 4;
        // The integer pieces meet at the joints: step 125 gives 16383, step 250 gives 8192, step
        // 375 gives 0 and step 500 gives 8192, so both ends of the 14-bit range are reached and
        // not passed.
        int value;
        if (step < quarter)
            value = 8192 + 8191 * step / quarter;
        else if (step < 3 * quarter)
            value = 16383 - 16383 * (step - quarter) / (2 * quarter);
        else
            value = 8192 * (step - 3 * quarter) / quarter;
        // The low seven bits go first: 8192 is sent as 0 and 64.
        events.push_back(event(100 + step * 250, 0xE0, value & 0x7F, value >> 7));
    }
    return events;
}

// Short notes under the pedal ring on; released without it they stop.
std::vector<RenderEvent> sustain() {
    std::vector<RenderEvent> events;
    // Pushed before the notes because the first of them also starts at frame 0; the stable sort
    // keeps the pedal ahead of it.
    events.push_back(event(0, 0xB0, 64, 127));
    const int notes[] = {60, 64, 67, 72, 71, 67, 64, 62};
    for (int i = 0; i < 8; ++i) {
        const std::int64_t start = i * kSecond * 3 / 8;
        events.push_back(event(start, 0x90, notes[i], 96));
        events.push_back(event(start + kSecond / 10, 0x80, notes[i], 0));
    }
    // Frame 66167 is 17 after the fifth note starts, so the pedal lifts while that note is still
    // held; its own release comes at 70560.
    events.push_back(event(kSecond * 3 / 2 + 17, 0xB0, 64, 0));
    // The seventh note starts on this same frame, 99225, and stays ahead of the pedal once sorted.
    // Its release at 103635 and the eighth's at 120172 fall under the pedal, which lifts at
    // 121275.
    events.push_back(event(kSecond * 9 / 4, 0xB0, 64, 100));
    events.push_back(event(kSecond * 11 / 4, 0xB0, 64, 0));
    return events;
}

RenderScenario scenario(std::string name, int program, std::vector<RenderEvent> events,
                        Modulator modulator = Modulator::Voice, double bpm = 120.0) {
    // Events of one frame must keep the order they were pushed in, such as glide before mono,
    // which a plain sort would not promise.
    std::stable_sort(events.begin(), events.end(),
                     [](const RenderEvent& a, const RenderEvent& b) { return a.frame < b.frame; });
    return {std::move(name), program, bpm, modulator, std::move(events)};
}

}  // namespace

std::vector<RenderScenario> renderScenarios() {
    std::vector<RenderScenario> scenarios;
    for (int program = 0; program < 16; ++program) {
        char name[32];
        // The name becomes both a test name and a file name, so it must be unique and keep to
        // letters, digits and underscores.
        std::snprintf(name, sizeof name, "program_%02d", program);
        scenarios.push_back(scenario(name, program, progression()));
    }
    scenarios.push_back(scenario("controllers", 1, controllers()));
    scenarios.push_back(scenario("pitch_bend", 1, pitchBend()));
    // The delay is timed by the host's tempo.
    scenarios.push_back(scenario("sustain", 6, sustain(), Modulator::Voice, 96.0));
    scenarios.push_back(scenario("noise_modulator", 2, progression(), Modulator::Noise));
    return scenarios;
}

InputAudio modulatorSignal(Modulator modulator) {
    const auto frames = static_cast<std::size_t>(kScenarioContentFrames);
    InputAudio input;
    input.channels[0].resize(frames);
    input.channels[1].resize(frames);
    Lcg random(modulator == Modulator::Voice ? 2024u : 7915u);
    if (modulator == Modulator::Noise) {
        for (std::size_t i = 0; i < frames; ++i) {
            // Frames 0 to 11024 are loud, 11025 to 22049 quiet, and so on. Each channel takes its
            // own draw, left first, so the two differ.
            const float level = (i / 11025) % 2 == 0 ? 0.5f : 0.08f;
            input.channels[0][i] = level * random.next();
            input.channels[1][i] = level * random.next();
        }
        return input;
    }
    // Syllables of a quarter second: a consonant of noise, then a sawtooth buzz at the
    // syllable's pitch that swells and fades, then a moment of silence.
    const int periods[] = {336, 300, 368, 280, 320, 392, 300, 350};
    // In each syllable frames 0 to 1499 are noise, 1500 to 10024 voiced and the last 1000 silent.
    // The content holds twelve syllables, so the first four periods come round again.
    constexpr std::size_t kSyllable = 11025, kConsonant = 1500, kGap = 1000;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t syllable = i / kSyllable, at = i % kSyllable;
        const int period = periods[syllable % 8];
        float value = 0.0f;
        if (at < kConsonant) {
            value = 0.25f * random.next();
        } else if (at < kSyllable - kGap) {
            const auto voiced = static_cast<int>(at - kConsonant);
            const auto length = static_cast<int>(kSyllable - kGap - kConsonant);
            // Rises from 0 to just under a half and falls back, so with the factor 1.2 the buzz
            // stays below 0.6.
            const float envelope =
                static_cast<float>(std::min(voiced, length - voiced)) / static_cast<float>(length);
            const float saw = static_cast<float>(voiced % period) / static_cast<float>(period);
            value = 1.2f * envelope * (2.0f * saw - 1.0f);
        }
        input.channels[0][i] = value;
        input.channels[1][i] = value;
    }
    return input;
}

RenderPlan scenarioPlan(const RenderScenario& scenario, const InputAudio& input) {
    RenderPlan plan;
    plan.sampleRate = kScenarioRate;
    plan.blockSize = kScenarioBlock;
    plan.events = scenario.events;
    plan.input = &input;
    plan.contentFrames = kScenarioContentFrames;
    plan.tailFrames = kScenarioFrames - kScenarioContentFrames;
    plan.tempo = TempoMap(scenario.bpm);
    return plan;
}

std::vector<float> renderScenario(HostedPlugin& plugin, const RenderScenario& scenario) {
    const InputAudio input = modulatorSignal(scenario.modulator);
    const RenderPlan plan = scenarioPlan(scenario, input);

    plugin.setSampleRate(static_cast<float>(kScenarioRate));
    plugin.setBlockSize(kScenarioBlock);
    // Rate, block size and program are set before resume, so processing starts with them in place.
    plugin.setProgram(scenario.program);
    plugin.resume();
    OfflineRenderer renderer(plugin, plan);
    if (renderer.outputChannels() != 2) return {};
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(2 * kScenarioFrames));
    std::string error;
    const RenderEnd end = renderer.run(
        [&](const float* const* channels, int frames, std::string&) {
            for (int i = 0; i < frames; ++i) {
                interleaved.push_back(channels[0][i]);
                interleaved.push_back(channels[1][i]);
            }
            return true;
        },
        [](std::int64_t, std::int64_t) {}, [] { return false; }, error);
    plugin.suspend();
    // A partial render is dropped whole; callers notice the failure by the size.
    if (end != RenderEnd::Complete) return {};
    return interleaved;
}

std::string renderFileName(const RenderScenario& scenario) { return scenario.name + ".f32"; }
