// The one call shape of the effects' stages, and a chain of them run over a block.
#pragma once

#include <concepts>

// A stage runs frames 0..frames-1 (1..256) of both channels in place, left and right apart.
// What it reads once per block it takes beforehand, in a configure step of its own.
template <class Stage>
concept EffectStage = requires(Stage& stage, float* left, float* right, int frames) {
    { stage.process(left, right, frames) } -> std::same_as<void>;
};

// The stages in order over one block: each reads only its own past and what the stage before it
// made of the same frames, so each takes the whole block before the next. Resolved at compile
// time, no call through a table.
template <EffectStage... Stages>
void runStages(float* left, float* right, int frames, Stages&... stages) {
    (stages.process(left, right, frames), ...);
}
