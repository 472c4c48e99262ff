// A host's block of a voice: the frames it plays from a start, silence past its end or without
// one. Header-only, for the Windows builds of our hosts too.
#pragma once

#include <algorithm>
#include <cstdint>

#include "io/AudioFileReader.h"

inline void copyVoice(const InputAudio* voice, std::int64_t start, int frames, float* left,
                      float* right) {
    float* channels[2] = {left, right};
    for (std::size_t c = 0; c < 2; ++c) {
        std::fill(channels[c], channels[c] + frames, 0.0f);
        if (!voice) continue;
        const std::vector<float>& from = voice->channels[c];
        for (int f = 0; f < frames && start + f < static_cast<std::int64_t>(from.size()); ++f)
            channels[c][f] = from[static_cast<std::size_t>(start + f)];
    }
}
