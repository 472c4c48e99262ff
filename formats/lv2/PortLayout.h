// The ports of the LV2 plug-in: one control input per parameter at the parameter's index, then
// the modulator's two inputs, the two outputs, the event input, the latency output, then the
// side-chain's two inputs and the voice lamp's output, each added last so that the ports before
// them keep their indices.
#pragma once

#include <cstdint>

#include "engine/ParamDef.h"

namespace lv2port {

constexpr std::uint32_t kModulatorLeft = kParamCount;
constexpr std::uint32_t kModulatorRight = kParamCount + 1;
constexpr std::uint32_t kOutputLeft = kParamCount + 2;
constexpr std::uint32_t kOutputRight = kParamCount + 3;
// MIDI and the host's time:Position.
constexpr std::uint32_t kEvents = kParamCount + 4;
// The vocoder's lag in frames, for the host to compensate.
constexpr std::uint32_t kLatency = kParamCount + 5;
// A second way in for the voice, heard mixed with the modulator's inputs.
constexpr std::uint32_t kSideChainLeft = kParamCount + 6;
constexpr std::uint32_t kSideChainRight = kParamCount + 7;
// The voice lamp's state, 0 dark, 1 a voice, 2 notes held without one, for the window.
constexpr std::uint32_t kVoiceLamp = kParamCount + 8;
constexpr std::uint32_t kCount = kParamCount + 9;

constexpr bool isParameter(std::uint32_t port) {
    return port < static_cast<std::uint32_t>(kParamCount);
}

}  // namespace lv2port
