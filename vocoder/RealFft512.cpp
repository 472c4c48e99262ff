// The 512-point real transform pair, as a 256-point complex transform and a split step.
//
// Read through bitReverse9, the first half of a frame holds the even samples and the second half
// the odd ones, each in 8-bit reversed order. Taken as real and imaginary parts, that is
// z[m] = x[2m] + i x[2m+1] in bit-reversed order, already in split form: a radix-4 decimation-in-
// time transform over the two halves (four real parts and four imaginary parts per vector) leaves
// Z[k] in natural order, and one pass over the pairs k, 256 - k turns it into the spectrum of x.
// The inverse runs the same steps backwards, ending with decimation in frequency, which leaves z,
// and so y, in bit-reversed order. Radix-4 stages: over 4 and 16 points in registers (the first
// with the four lanes transposed), then over 64 and 256 points through memory.
#include "vocoder/RealFft512.h"

#include <cmath>
#include <numbers>
#include <xmmintrin.h>

#include "modules/Quad.h"
#include "modules/VectorWidth.h"
#include "vocoder/MirroredQuad.h"
#include "vocoder/RadixPass.h"

namespace {

constexpr int kPoints = kComplexPoints;
constexpr int kGroupFloats = twiddleGroupFloats(4);  // W^t, W^2t, W^3t, each re[4] im[4]

// The twiddles of the butterflies at t = 0..span/4 - 1 for vectors of lanes.
void fillTwiddles(float* table, int span, int lanes) {
    for (int t = 0; t < span / 4; ++t) {
        for (int power = 1; power <= 3; ++power) {
            const double angle = 2.0 * std::numbers::pi * power * t / span;
            float* factor = table + (t / lanes) * twiddleGroupFloats(lanes) + (power - 1) * 2 * lanes;
            factor[t % lanes] = static_cast<float>(std::cos(angle));
            factor[lanes + t % lanes] = static_cast<float>(-std::sin(angle));
        }
    }
}

// The twiddle factors, e^(-2 pi i t / span) in split form, worked out once in double precision.
struct alignas(16) Twiddles {
    float span16[1 * kGroupFloats];    // t = 0..3
    float span64[4 * kGroupFloats];    // t = 0..15
    float span256[16 * kGroupFloats];  // t = 0..63
    float splitCos[kPoints / 2];       // cos(pi k / 256): e^(-2 pi i k / 512) of the split step
    float splitSin[kPoints / 2];

    Twiddles() {
        fillTwiddles(span16, 16, 4);
        fillTwiddles(span64, 64, 4);
        fillTwiddles(span256, 256, 4);
        for (int k = 0; k < kPoints / 2; ++k) {
            const double angle = std::numbers::pi * k / kPoints;
            splitCos[k] = static_cast<float>(std::cos(angle));
            splitSin[k] = static_cast<float>(std::sin(angle));
        }
    }
};

const Twiddles twiddles;

PassTwiddles<8> makeWideTwiddles() {
    PassTwiddles<8> wide{};
    fillTwiddles(wide.span64, 64, 8);
    fillTwiddles(wide.span256, 256, 8);
    return wide;
}

using ComplexQuad = ComplexLanes<Quad>;

inline void transpose(ComplexQuad& q0, ComplexQuad& q1, ComplexQuad& q2, ComplexQuad& q3) {
    _MM_TRANSPOSE4_PS(q0.re.v, q1.re.v, q2.re.v, q3.re.v);
    _MM_TRANSPOSE4_PS(q0.im.v, q1.im.v, q2.im.v, q3.im.v);
}

// Sixteen points in registers: radix 4 within each group of four (lanes transposed so that each
// vector holds one position of four groups, twiddles all 1), then radix 4 across the groups.
inline void forward16(float* re, float* im) {
    ComplexQuad q0 = loadComplex<Quad>(re, im, 0), q1 = loadComplex<Quad>(re, im, 4);
    ComplexQuad q2 = loadComplex<Quad>(re, im, 8), q3 = loadComplex<Quad>(re, im, 12);
    transpose(q0, q1, q2, q3);
    forwardButterfly(q0, q1, q2, q3);
    transpose(q0, q1, q2, q3);
    q1 = times(q1, twiddles.span16 + 8);
    q2 = times(q2, twiddles.span16);
    q3 = times(q3, twiddles.span16 + 16);
    forwardButterfly(q0, q1, q2, q3);
    storeComplex(q0, re, im, 0);
    storeComplex(q1, re, im, 4);
    storeComplex(q2, re, im, 8);
    storeComplex(q3, re, im, 12);
}

inline void inverse16(float* re, float* im) {
    ComplexQuad q0 = loadComplex<Quad>(re, im, 0), q1 = loadComplex<Quad>(re, im, 4);
    ComplexQuad q2 = loadComplex<Quad>(re, im, 8), q3 = loadComplex<Quad>(re, im, 12);
    inverseButterfly(q0, q1, q2, q3);
    q1 = timesConjugate(q1, twiddles.span16 + 8);
    q2 = timesConjugate(q2, twiddles.span16);
    q3 = timesConjugate(q3, twiddles.span16 + 16);
    transpose(q0, q1, q2, q3);
    inverseButterfly(q0, q1, q2, q3);
    transpose(q0, q1, q2, q3);
    storeComplex(q0, re, im, 0);
    storeComplex(q1, re, im, 4);
    storeComplex(q2, re, im, 8);
    storeComplex(q3, re, im, 12);
}

// The split step for one pair k, 256 - k, written once for a float and for four lanes (T is float
// or Quad). Z[k] = zr + i zi, Z[256 - k] = mr + i mi; with E = (Z[k] + conj Z[256 - k]) / 2,
// O = (Z[k] - conj Z[256 - k]) / 2i and W = c - i s = e^(-2 pi i k / 512):
// X[k] = E + W O and X[256 - k] = conj(E - W O). The outputs are the cosine sums at k and 256 - k
// and the sine sums (minus the imaginary parts) at 512 - k and 256 + k.
template <typename T>
void splitPair(T zr, T zi, T mr, T mi, T c, T s, T& cosK, T& cosMirror, T& sinK, T& sinMirror) {
    const T half(0.5f);
    const T er = half * (zr + mr);
    const T ei = half * (zi - mi);
    const T oddRe = half * (zi + mi);
    const T oddIm = half * (mr - zr);
    const T rotatedRe = c * oddRe + s * oddIm;
    const T rotatedIm = c * oddIm - s * oddRe;
    cosK = er + rotatedRe;
    cosMirror = er - rotatedRe;
    sinK = T(0.0f) - (ei + rotatedIm);
    sinMirror = ei - rotatedIm;
}

// Its inverse, with the halving that makes the unscaled inverse transform give y:
// P = X[k] + conj X[256 - k], Q = X[k] - conj X[256 - k], R = i conj(W) Q;
// Z[k] = (P + R) / 2 and Z[256 - k] = conj(P - R) / 2.
template <typename T>
void unsplitPair(T cosK, T cosMirror, T sinK, T sinMirror, T c, T s, T& zr, T& zi, T& mr, T& mi) {
    const T half(0.5f);
    const T pRe = cosK + cosMirror;
    const T pIm = sinMirror - sinK;
    const T qRe = cosK - cosMirror;
    const T sinSum = sinK + sinMirror;  // minus the imaginary part of Q
    const T rRe = c * sinSum - s * qRe;
    const T rIm = c * qRe + s * sinSum;
    zr = half * (pRe + rRe);
    zi = half * (pIm + rIm);
    mr = half * (pRe - rRe);
    mi = half * (rIm - pIm);
}

// k = 0 pairs Z[0] with itself: its real part is the sum of the even samples, its imaginary part
// the sum of the odd ones. k = 128 pairs with itself too and already holds its sums in place.
// k = 1..3 one by one, then k = 4..127 four at a time with their mirrors read backwards.
void splitForward(float* frame) {
    const float evenSum = frame[0];
    const float oddSum = frame[kPoints];
    frame[0] = evenSum + oddSum;
    frame[kPoints] = evenSum - oddSum;
    for (int k = 1; k < 4; ++k) {
        splitPair(frame[k], frame[256 + k], frame[256 - k], frame[512 - k], twiddles.splitCos[k],
                  twiddles.splitSin[k], frame[k], frame[256 - k], frame[512 - k], frame[256 + k]);
    }
    for (int k = 4; k < kPoints / 2; k += 4) {
        Quad cosK, cosMirror, sinK, sinMirror;
        splitPair(Quad::load(frame + k), Quad::load(frame + 256 + k), loadReversed(frame + 253 - k),
                  loadReversed(frame + 509 - k), Quad::load(twiddles.splitCos + k),
                  Quad::load(twiddles.splitSin + k), cosK, cosMirror, sinK, sinMirror);
        cosK.store(frame + k);
        sinMirror.store(frame + 256 + k);
        storeReversed(cosMirror, frame + 253 - k);
        storeReversed(sinK, frame + 509 - k);
    }
}

void splitInverse(float* frame) {
    const float dc = frame[0];
    const float nyquist = frame[kPoints];
    frame[0] = 0.5f * dc + 0.5f * nyquist;
    frame[kPoints] = 0.5f * dc - 0.5f * nyquist;
    for (int k = 1; k < 4; ++k) {
        unsplitPair(frame[k], frame[256 - k], frame[512 - k], frame[256 + k], twiddles.splitCos[k],
                    twiddles.splitSin[k], frame[k], frame[256 + k], frame[256 - k], frame[512 - k]);
    }
    for (int k = 4; k < kPoints / 2; k += 4) {
        Quad zr, zi, mr, mi;
        unsplitPair(Quad::load(frame + k), loadReversed(frame + 253 - k),
                    loadReversed(frame + 509 - k), Quad::load(frame + 256 + k),
                    Quad::load(twiddles.splitCos + k), Quad::load(twiddles.splitSin + k), zr, zi,
                    mr, mi);
        zr.store(frame + k);
        zi.store(frame + 256 + k);
        storeReversed(mr, frame + 253 - k);
        storeReversed(mi, frame + 509 - k);
    }
}

}  // namespace

const PassTwiddles<8> wideTwiddles = makeWideTwiddles();

void realFft512(float* frame, VectorWidth width) {
    float* re = frame;
    float* im = frame + kPoints;
    for (int block = 0; block < kPoints; block += 16) forward16(re + block, im + block);
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) {
        forwardPassesAvx(re, im);
        return splitForward(frame);
    }
#endif
    forwardPass<64, Quad>(re, im, twiddles.span64);
    forwardPass<256, Quad>(re, im, twiddles.span256);
    (void)width;
    splitForward(frame);
}

void inverseRealFft512(float* frame, VectorWidth width) {
    float* re = frame;
    float* im = frame + kPoints;
    splitInverse(frame);
    (void)width;
#if MARLUNE_AVX_KERNELS
    if (width == VectorWidth::Avx) {
        inversePassesAvx(re, im);
    } else
#endif
    {
        inversePass<256, Quad>(re, im, twiddles.span256);
        inversePass<64, Quad>(re, im, twiddles.span64);
    }
    for (int block = 0; block < kPoints; block += 16) inverse16(re + block, im + block);
}
