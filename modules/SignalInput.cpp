// The shared silent defaults and constant sources.
#include "modules/SignalInput.h"

const std::atomic<float> zeroScalar{0.0f};
const VoiceValues zeroVoices{};
const VoiceBuffer silentVoiceBuffer{};
const StereoBuffer silentStereoBuffer{};
const ConstSource constSourceHalf{0.5f};
const ConstSource constSourceOne{1.0f};
