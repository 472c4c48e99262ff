// A render plan (tests/formats/lv2/Scene.h: the demo's chords and voice) played through the CLAP
// build by our host, and through the VST build with the same changes at the same frames.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/lv2/Scene.h"

// A change at a frame of the render: a parameter value (on the CLAP scale, and the engine value a
// VST host sets for it), or, for kProgramChange, the MIDI program change to program clapValue.
struct Change {
    static constexpr int kProgramChange = -1;
    std::int64_t frame;
    int param;
    double clapValue;
    float vstValue;
};

enum class NoteDialect { Clap, Midi };

struct ClapPlay {
    int block = 512;
    bool transport = true;   // one at each block's start, from the plan's tempo map
    int transportEvery = 0;  // and, for more than 0, transport events inside the blocks
    NoteDialect notes = NoteDialect::Clap;
    std::vector<Change> changes;  // in frame order
    // Set: a second input port, the side-chain, carrying this voice (silence where null).
    bool feedsSideChain = false;
    const InputAudio* sideChainVoice = nullptr;
    std::uint64_t sideChainConstants = 0;  // its channels marked constant
};

// The plan's first `frames` frames; the rig is activated, with the program already chosen.
Channels renderWithClap(ClapRig& rig, const RenderPlan& plan, std::int64_t frames,
                        const ClapPlay& play);
// The VST build on this program, in the plan's blocks cut where changes fall.
Channels renderWithVstChanges(const RenderPlan& plan, int program, std::int64_t frames,
                              const std::vector<Change>& changes);
// Program n, as a preset the CLAP host loads from inside the plug-in.
bool loadFactoryPreset(ClapRig& rig, int program);
