// Four bins' sine parts, which a spectrum in the transform's layout keeps mirrored (bin k at
// 512 - k), read into and written from lane order.
#pragma once

#include <xmmintrin.h>

#include "modules/Quad.h"

inline Quad reversed(Quad q) { return _mm_shuffle_ps(q.v, q.v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Lanes 0..3 take p[3], p[2], p[1], p[0]; p need not be aligned.
inline Quad loadReversed(const float* p) { return reversed(_mm_loadu_ps(p)); }
inline void storeReversed(Quad q, float* p) { _mm_storeu_ps(p, reversed(q).v); }

inline Quad squareRoot(Quad q) { return _mm_sqrt_ps(q.v); }
