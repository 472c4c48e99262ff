// What the window tests feed a hosted instance to move its voice lamp, and the colours the lamp's
// picture paints at its centre, (483, 236): the dark amber of an unlit lamp, the lit amber while
// a voice arrives, and the red of notes held without one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "host/HostedPlugin.h"
#include "tests/support/VoiceLampCourse.h"

namespace voice_lamp {

constexpr int kCentreX = 483, kCentreY = 236;
constexpr std::uint32_t kDark = 0x4E3A22, kLit = 0xFFBA50, kWarning = 0xFF7058;
// By the lamp's state: dark, lit, the warning.
inline constexpr std::uint32_t kColours[] = {kDark, kLit, kWarning};

// The centre of a 720-pixel-wide picture of 0x??RRGGBB; 0 when it is none.
inline std::uint32_t centre(const std::vector<std::uint32_t>& pixels) {
    const auto at = static_cast<std::size_t>(kCentreY * 720 + kCentreX);
    return pixels.size() > at ? pixels[at] & 0xFFFFFF : 0;
}

// The lamp's states through the course's changes (VoiceLampCourse.h), in order.
inline std::vector<int> courseStates() {
    std::vector<int> states;
    for (const auto& [block, state] : kChanges) states.push_back(state);
    return states;
}

// Idles the window until its lamp shows the colour of `state` (0 dark, 1 lit, 2 the warning);
// a failure tells what it showed instead.
template <class Shown, class IdleUntil>
testing::AssertionResult showsState(int state, Shown shown, IdleUntil idleUntil) {
    const std::uint32_t meant = kColours[state];
    if (idleUntil([&] { return shown() == meant; })) return testing::AssertionSuccess();
    std::ostringstream told;
    told << "0x" << std::hex << shown() << " shown, 0x" << meant << " meant";
    return testing::AssertionFailure() << told.str();
}

// Blocks of 512 frames at one level on both inputs.
inline void feed(HostedPlugin& plugin, int blocks, float level) {
    std::vector<float> left(512, level), right(512, level), out0(512), out1(512);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    for (int b = 0; b < blocks; ++b) plugin.process(inputs, outputs, 512);
}

// Dark at first; lit after a voice at -12 dBFS; the warning after two seconds of silence under
// middle C, past the 300 ms hold and the second after it; dark once the host suspends the
// instance. shown() reads the lamp's centre from the screen; idleUntil(done) idles the editor
// until done() holds, false when it never does.
template <class Shown, class IdleUntil>
testing::AssertionResult followsWhatItHears(HostedPlugin& plugin, Shown shown, IdleUntil idleUntil) {
    const auto showing = [&](const char* when, std::uint32_t colour) {
        if (idleUntil([&] { return shown() == colour; })) return testing::AssertionSuccess();
        std::ostringstream told;
        told << when << ": 0x" << std::hex << shown() << " shown, 0x" << colour << " meant";
        return testing::AssertionFailure() << told.str();
    };
    if (shown() != kDark) return showing("at first", kDark);
    plugin.resume();
    feed(plugin, 1, 0.25f);
    if (auto result = showing("after a voice", kLit); !result) return result;
    plugin.sendEvents({HostedPlugin::midiEvent(0, 0x90, 60, 100)});
    feed(plugin, 2 * 44100 / 512, 0.0f);
    if (auto result = showing("under a key held in silence", kWarning); !result) return result;
    plugin.suspend();
    return showing("suspended", kDark);
}

}  // namespace voice_lamp
