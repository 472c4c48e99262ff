// The VST build driven as a VST host plays what our VST3 host plays: the same MIDI at the same
// frames and the same modulator, and each parameter change where it falls: the host's block cut
// there and the parameter (or program) set between the two parts, the program before the
// parameters of its frame, a mapped controller sent as its MIDI message at its frame.
#pragma once

#include "host/OfflineRenderer.h"
#include "tests/formats/vst3/RenderOptions.h"

// The plan's first `frames` frames. A part that starts inside a host block is given the block's
// time carried forward to its first frame.
Channels renderWithVstBuild(const RenderPlan& plan, std::int64_t frames,
                            const RenderOptions& options);
