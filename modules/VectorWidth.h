// Which vectors the per-sample loops run on: SSE2's four lanes everywhere (the floor), AVX's
// eight where the processor and the system have it. Both give the same bits; the choice is made
// once, on first use.
#pragma once

enum class VectorWidth { Sse2, Avx };

// Avx where this build has the AVX loops and the processor and system run them.
VectorWidth widestVectors();
