// The vector unit's floating-point control: our processing runs with denormals flushed to zero,
// and the host gets its own control state back before any of our callbacks returns.
#pragma once

#include <xmmintrin.h>

// Flush-to-zero with underflow masked, plus denormal inputs read as zero.
inline void enableFlushToZero() {
    _mm_setcsr(_mm_getcsr() | 0x8000u /* FTZ */ | 0x0040u /* DAZ */ | 0x0800u /* underflow mask */);
}

// Saves the caller's control state on entry to a host callback and restores it on exit.
class ScopedFloatControl {
public:
    ScopedFloatControl() : saved(_mm_getcsr()) { enableFlushToZero(); }
    ~ScopedFloatControl() { _mm_setcsr(saved); }
    ScopedFloatControl(const ScopedFloatControl&) = delete;
    ScopedFloatControl& operator=(const ScopedFloatControl&) = delete;

private:
    unsigned int saved;
};
