// The wave shapes of the oscillator and the LFO, both made from a phase ramp x in 0..1 by one
// fold and one bend: b = min(K2 - x, max(K1 - x, x)) is a triangle peaking at x = 1/2 when K1 = 1/2
// and K2 = 3/2, and the ramp itself when K1 = 0 and K2 = 2; centred on zero it is then scaled by
// K3 (a large K3 drives it into the clip: a square) and bent by its cube times K4 (a sine).
#pragma once

struct ShapeConstants {
    float k1;  // the fold's lower mirror
    float k2;  // the fold's upper mirror
    float k3;  // gain after centring
    float k4;  // weight of the cubic bend
};

// The triangle's mirrors, and the mirrors that leave the ramp unfolded.
inline constexpr float kTriangleMirrorLow = 0.5f;
inline constexpr float kTriangleMirrorHigh = 1.5f;
inline constexpr float kRampMirrorLow = 0.0f;
inline constexpr float kRampMirrorHigh = 2.0f;
// 2 pi as the shapes have it, a little below the float nearest 2 pi (6.2831855).
inline constexpr float kShapeTwoPi = 6.2831802f;
