// The one look at the processor.
#include "modules/VectorWidth.h"

VectorWidth widestVectors() {
#if MARLUNE_AVX_KERNELS
    // The compiler's check covers the system too: AVX registers saved on a task switch.
    static const VectorWidth widest =
        __builtin_cpu_supports("avx") ? VectorWidth::Avx : VectorWidth::Sse2;
    return widest;
#else
    return VectorWidth::Sse2;
#endif
}
