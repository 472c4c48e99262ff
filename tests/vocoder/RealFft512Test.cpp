// The transform pair against direct double-precision sums of its definition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "vocoder/RealFft512.h"

namespace {

// Checks the 512-point real transform and its inverse against sums computed term by term in double
// precision. Both transforms work in place: the forward one takes sample n at position
// bitReverse9[n] and leaves the spectrum in natural order, the inverse takes such a spectrum and
// leaves sample n at bitReverse9[n]. The tests therefore send samples through the table on the way
// in or out but index spectra directly, and a round trip needs no reordering in between.
// Tolerances for full frames scale with the largest value, while the two vector widths are
// compared bit for bit.
constexpr int kSize = 512;

// The product is reduced modulo 512 before scaling, so the angle stays within one turn and a large
// k * n costs no precision: k = 3, n = 200 gives 600, hence 88.
double angle(int k, int n) { return 2.0 * std::numbers::pi * ((k * n) % kSize) / kSize; }

// F[k] = sum x cos for k = 0..256, F[512 - k] = sum x sin for k = 1..255.
std::vector<double> directForward(const std::vector<double>& x) {
    std::vector<double> f(kSize);
    for (int k = 0; k <= 256; ++k) {
        double c = 0.0;
        for (int n = 0; n < kSize; ++n) c += x[n] * std::cos(angle(k, n));
        f[k] = c;
    }
    // Bins 0 and 256 have no sine sum, since the sine is zero there at every whole n. That leaves
    // the 255 upper slots for the others: k = 1 goes to 511, k = 255 to 257.
    for (int k = 1; k <= 255; ++k) {
        double s = 0.0;
        for (int n = 0; n < kSize; ++n) s += x[n] * std::sin(angle(k, n));
        f[kSize - k] = s;
    }
    return f;
}

// y[n] = F[0]/2 + (-1)^n F[256]/2 + sum_{k=1..255} (F[k] cos + F[512 - k] sin).
std::vector<double> directInverse(const std::vector<double>& f) {
    std::vector<double> y(kSize);
    for (int n = 0; n < kSize; ++n) {
        // With the end bins at half weight, the inverse of a forward transform is 256 times the
        // input throughout: a constant 1 has F[0] = 512, and half of that is 256.
        double sum = 0.5 * f[0] + 0.5 * (n % 2 == 0 ? f[256] : -f[256]);
        for (int k = 1; k <= 255; ++k)
            sum += f[k] * std::cos(angle(k, n)) + f[kSize - k] * std::sin(angle(k, n));
        y[n] = sum;
    }
    return y;
}

std::vector<double> randomFrame(unsigned seed, double amplitude) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<double> x(kSize);
    // The product is rounded to single precision before it is widened, so the later cast to float
    // loses nothing and both calculations start from the same numbers.
    for (double& v : x) v = static_cast<double>(static_cast<float>(amplitude) * uniform(generator));
    return x;
}

struct alignas(16) Frame {
    float data[kSize];
};

double largest(const std::vector<double>& v) {
    double m = 0.0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

TEST(BitReverse9, MirrorsNineBits) {
    EXPECT_EQ(bitReverse9[0], 0);
    EXPECT_EQ(bitReverse9[1], 256);
    EXPECT_EQ(bitReverse9[2], 128);
    EXPECT_EQ(bitReverse9[3], 384);
    // 6 is 000000110 in nine bits and 011000000, or 192, when mirrored.
    EXPECT_EQ(bitReverse9[6], 192);
    EXPECT_EQ(bitReverse9[256], 1);
    EXPECT_EQ(bitReverse9[511], 511);
    // Mirroring twice restores the number, so the table is a permutation. Writing through it fills
    // each of the 512 positions once, which the uninitialised frames below rely on.
    for (int n = 0; n < kSize; ++n) EXPECT_EQ(bitReverse9[bitReverse9[n]], n);
}

// Frames with a known structure (impulses, a cosine, a sine) and random ones at several levels.
struct FrameCase {
    const char* name;
    std::vector<double> x;
};

std::vector<FrameCase> frameCases() {
    std::vector<FrameCase> cases;
    const auto impulse = [](int at) {
        std::vector<double> x(kSize, 0.0);
        x[at] = 1.0;
        return x;
    };
    cases.push_back({"impulse at 0", impulse(0)});
    cases.push_back({"impulse at 1", impulse(1)});
    cases.push_back({"impulse at 255", impulse(255)});
    cases.push_back({"impulse at 511", impulse(511)});
    std::vector<double> cosine(kSize), sine(kSize), alternating(kSize);
    for (int n = 0; n < kSize; ++n) {
        // Rounded to float first, so that the direct sums see the same samples as the transform.
        cosine[n] = static_cast<float>(std::cos(angle(5, n)));
        sine[n] = static_cast<float>(std::sin(angle(77, n)));
        alternating[n] = n % 2 == 0 ? 1.0 : -1.0;
    }
    cases.push_back({"cosine at bin 5", cosine});
    cases.push_back({"sine at bin 77", sine});
    cases.push_back({"alternating", alternating});
    cases.push_back({"random 1", randomFrame(1, 1.0)});
    cases.push_back({"random 2", randomFrame(2, 1.0)});
    cases.push_back({"random quiet", randomFrame(3, 1e-3)});
    cases.push_back({"random loud", randomFrame(4, 1e3)});
    return cases;
}

TEST(RealFft512, ForwardMatchesTheDirectSums) {
    for (const FrameCase& c : frameCases()) {
        Frame frame;
        for (int n = 0; n < kSize; ++n) frame.data[bitReverse9[n]] = static_cast<float>(c.x[n]);
        realFft512(frame.data);
        const std::vector<double> expected = directForward(c.x);
        // Single-precision rounding through nine stages: a few units in 1e-6 of the largest bin.
        const double tolerance = 4e-6 * std::max(largest(expected), largest(c.x));
        for (int i = 0; i < kSize; ++i)
            ASSERT_NEAR(frame.data[i], expected[i], tolerance) << c.name << ", index " << i;
    }
}

TEST(RealFft512, InverseMatchesTheDirectSums) {
    for (unsigned seed : {11u, 12u, 13u}) {
        const std::vector<double> spectrum = randomFrame(seed, 10.0);
        Frame frame;
        for (int i = 0; i < kSize; ++i) frame.data[i] = static_cast<float>(spectrum[i]);
        inverseRealFft512(frame.data);
        const std::vector<double> expected = directInverse(spectrum);
        const double tolerance = 4e-6 * largest(expected);
        for (int n = 0; n < kSize; ++n)
            ASSERT_NEAR(frame.data[bitReverse9[n]], expected[n], tolerance)
                << "seed " << seed << ", n " << n;
    }
}

// Single bins: F[0] gives a constant of half its value, F[256] an alternation of half, F[k] a
// cosine and F[512 - k] a sine of full amplitude.
TEST(RealFft512, InverseOfSingleBins) {
    // Indexes above 256 hold sines: 509 is 512 - 3, 384 is 512 - 128 and 257 is 512 - 255.
    const struct {
        int index;
        double (*expected)(int n);
    } cases[] = {
        {0, [](int) { return 0.5; }},
        {256, [](int n) { return n % 2 == 0 ? 0.5 : -0.5; }},
        {3, [](int n) { return std::cos(angle(3, n)); }},
        {128, [](int n) { return std::cos(angle(128, n)); }},
        {255, [](int n) { return std::cos(angle(255, n)); }},
        {509, [](int n) { return std::sin(angle(3, n)); }},
        {384, [](int n) { return std::sin(angle(128, n)); }},
        {257, [](int n) { return std::sin(angle(255, n)); }},
    };
    for (const auto& c : cases) {
        // The braces zero the whole frame; the expected waves hold only if the other 511 bins are
        // empty.
        Frame frame{};
        frame.data[c.index] = 1.0f;
        inverseRealFft512(frame.data);
        for (int n = 0; n < kSize; ++n)
            ASSERT_NEAR(frame.data[bitReverse9[n]], c.expected(n), 1e-6)
                << "bin " << c.index << ", n " << n;
    }
}

TEST(RealFft512, InverseOfForwardIs256Times) {
    for (const FrameCase& c : frameCases()) {
        Frame frame;
        for (int n = 0; n < kSize; ++n) frame.data[bitReverse9[n]] = static_cast<float>(c.x[n]);
        realFft512(frame.data);
        inverseRealFft512(frame.data);
        // Relative to the round trip's gain of 256 this is 2e-6 of the input's peak: 0.000512 for
        // a unit impulse.
        const double tolerance = 256.0 * 2e-6 * largest(c.x);
        for (int n = 0; n < kSize; ++n)
            ASSERT_NEAR(frame.data[bitReverse9[n]], 256.0 * c.x[n], tolerance)
                << c.name << ", n " << n;
    }
}

// Both widths give the same bits, each way: the vocoder sounds the same on every processor.
TEST(RealFft512, AvxStagesGiveTheSse2Bits) {
    // The skip leaves the test before any AVX instruction runs, which such a processor could not
    // execute.
    if (widestVectors() != VectorWidth::Avx) GTEST_SKIP() << "no AVX on this processor";
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> uniform(-1000.0f, 1000.0f);
    for (int trial = 0; trial < 50; ++trial) {
        alignas(16) float narrow[kSize], wide[kSize];
        for (float& x : narrow) x = uniform(generator);
        std::memcpy(wide, narrow, sizeof(wide));
        realFft512(narrow, VectorWidth::Sse2);
        realFft512(wide, VectorWidth::Avx);
        // Comparing bytes also tells 0 from -0, which a float comparison would not.
        ASSERT_EQ(std::memcmp(narrow, wide, sizeof(wide)), 0) << "forward, trial " << trial;
        inverseRealFft512(narrow, VectorWidth::Sse2);
        inverseRealFft512(wide, VectorWidth::Avx);
        ASSERT_EQ(std::memcmp(narrow, wide, sizeof(wide)), 0) << "inverse, trial " << trial;
    }
}

}  // namespace
