// The radix-4 stages of the 256-point complex transform through memory, written once for any lane
// type (Quad, or Oct where AVX is there): each butterfly computes the same operations in the same
// order whichever lanes carry it, so every build gives the same bits.
#pragma once

constexpr int kComplexPoints = 256;  // complex points of the inner transform

// Floats of the twiddles of one vector of butterflies: W^t, W^2t, W^3t, each re[lanes] im[lanes].
constexpr int twiddleGroupFloats(int lanes) {
    return 3 * 2 * lanes;
}

// Lanes complex values, real parts in one vector and imaginary parts in the other.
template <class V>
struct ComplexLanes {
    V re, im;
};

template <class V>
inline ComplexLanes<V> operator+(ComplexLanes<V> a, ComplexLanes<V> b) {
    return {a.re + b.re, a.im + b.im};
}
template <class V>
inline ComplexLanes<V> operator-(ComplexLanes<V> a, ComplexLanes<V> b) {
    return {a.re - b.re, a.im - b.im};
}

template <class V>
inline ComplexLanes<V> loadComplex(const float* re, const float* im, int index) {
    return {V::load(re + index), V::load(im + index)};
}

template <class V>
inline void storeComplex(ComplexLanes<V> value, float* re, float* im, int index) {
    value.re.store(re + index);
    value.im.store(im + index);
}

// factor: re[lanes] followed by im[lanes].
template <class V>
inline ComplexLanes<V> times(ComplexLanes<V> a, const float* factor) {
    const V wr = V::load(factor);
    const V wi = V::load(factor + V::kLanes);
    return {a.re * wr - a.im * wi, a.re * wi + a.im * wr};
}

template <class V>
inline ComplexLanes<V> timesConjugate(ComplexLanes<V> a, const float* factor) {
    const V wr = V::load(factor);
    const V wi = V::load(factor + V::kLanes);
    return {a.re * wr + a.im * wi, a.im * wr - a.re * wi};
}

// Radix-4 decimation in time. On entry x1, x2, x3 are the sub-transforms at t + h, t + 2h, t + 3h
// already multiplied by W^2t, W^t and W^3t.
template <class V>
inline void forwardButterfly(ComplexLanes<V>& x0, ComplexLanes<V>& x1, ComplexLanes<V>& x2,
                             ComplexLanes<V>& x3) {
    const ComplexLanes<V> s0 = x0 + x1;
    const ComplexLanes<V> s1 = x0 - x1;
    const ComplexLanes<V> s2 = x2 + x3;
    const ComplexLanes<V> s3 = x2 - x3;
    x0 = s0 + s2;
    x2 = s0 - s2;
    x1 = {s1.re + s3.im, s1.im - s3.re};  // s1 - i s3
    x3 = {s1.re - s3.im, s1.im + s3.re};  // s1 + i s3
}

// The conjugate transpose of forwardButterfly, before the rotations by the conjugate twiddles.
template <class V>
inline void inverseButterfly(ComplexLanes<V>& x0, ComplexLanes<V>& x1, ComplexLanes<V>& x2,
                             ComplexLanes<V>& x3) {
    const ComplexLanes<V> a = x0 + x2;
    const ComplexLanes<V> b = x0 - x2;
    const ComplexLanes<V> c = x1 + x3;
    const ComplexLanes<V> d = x1 - x3;
    x0 = a + c;
    x1 = a - c;
    x2 = {b.re - d.im, b.im + d.re};  // b + i d
    x3 = {b.re + d.im, b.im - d.re};  // b - i d
}

// One radix-4 stage over blocks of span points (quarter span h), one vector of butterflies per
// step; table holds their twiddles in groups of twiddleGroupFloats(lanes).
template <int span, class V>
void forwardPass(float* re, float* im, const float* table) {
    constexpr int quarter = span / 4;
    constexpr int lanes = V::kLanes;
    for (int block = 0; block < kComplexPoints; block += span) {
        for (int t = 0; t < quarter; t += lanes) {
            const float* factors = table + (t / lanes) * twiddleGroupFloats(lanes);
            const int i0 = block + t;
            ComplexLanes<V> x0 = loadComplex<V>(re, im, i0);
            ComplexLanes<V> x1 = times(loadComplex<V>(re, im, i0 + quarter), factors + 2 * lanes);
            ComplexLanes<V> x2 = times(loadComplex<V>(re, im, i0 + 2 * quarter), factors);
            ComplexLanes<V> x3 =
                times(loadComplex<V>(re, im, i0 + 3 * quarter), factors + 4 * lanes);
            forwardButterfly(x0, x1, x2, x3);
            storeComplex(x0, re, im, i0);
            storeComplex(x1, re, im, i0 + quarter);
            storeComplex(x2, re, im, i0 + 2 * quarter);
            storeComplex(x3, re, im, i0 + 3 * quarter);
        }
    }
}

template <int span, class V>
void inversePass(float* re, float* im, const float* table) {
    constexpr int quarter = span / 4;
    constexpr int lanes = V::kLanes;
    for (int block = 0; block < kComplexPoints; block += span) {
        for (int t = 0; t < quarter; t += lanes) {
            const float* factors = table + (t / lanes) * twiddleGroupFloats(lanes);
            const int i0 = block + t;
            ComplexLanes<V> x0 = loadComplex<V>(re, im, i0);
            ComplexLanes<V> x1 = loadComplex<V>(re, im, i0 + quarter);
            ComplexLanes<V> x2 = loadComplex<V>(re, im, i0 + 2 * quarter);
            ComplexLanes<V> x3 = loadComplex<V>(re, im, i0 + 3 * quarter);
            inverseButterfly(x0, x1, x2, x3);
            storeComplex(x0, re, im, i0);
            storeComplex(timesConjugate(x1, factors + 2 * lanes), re, im, i0 + quarter);
            storeComplex(timesConjugate(x2, factors), re, im, i0 + 2 * quarter);
            storeComplex(timesConjugate(x3, factors + 4 * lanes), re, im, i0 + 3 * quarter);
        }
    }
}

// The twiddles of the stages over 64 and 256 points for one lane count: e^(-2 pi i t / span) in
// split form, worked out in double precision (in a file not built for AVX, since they are made
// when the module loads).
template <int lanes>
struct PassTwiddles {
    alignas(16) float span64[64 / 4 / lanes * twiddleGroupFloats(lanes)];
    alignas(16) float span256[256 / 4 / lanes * twiddleGroupFloats(lanes)];
};

// The 8-lane twiddles, for the AVX stages.
extern const PassTwiddles<8> wideTwiddles;

// The AVX builds of the two stages each way.
void forwardPassesAvx(float* re, float* im);
void inversePassesAvx(float* re, float* im);
