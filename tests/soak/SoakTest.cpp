// The endurance test: one instance played, automated, reloaded and reconfigured for an hour of
// audio (or --seconds), then the same scenario twice with the chunk thread in lockstep. Both
// tests play the same scenario for a seed, so a fault of the first shows again in the second,
// where it repeats exactly.
//
//   soak_test [--seconds S] [--repeat-seconds S] [--seed N] [--progress S] [--silence-every S]
//             [--memory-tolerance-kb KB] [gtest flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/soak/SoakRun.h"

namespace {

struct Settings {
    double seconds = 60.0;
    double repeatSeconds = -1.0;  // the length of each lockstep run; by default that of the soak
    std::uint64_t seed = 1;
    double progress = 0.0;
    double memoryToleranceKb = 1024.0;
    double silenceEvery = 300.0;
} settings;

SoakOptions optionsFor(double seconds, ChunkTraffic::Mode mode) {
    SoakOptions options;
    options.seconds = seconds;
    options.seed = settings.seed;
    options.chunkMode = mode;
    options.progressEvery = settings.progress;
    options.silenceEvery = settings.silenceEvery;
    return options;
}

void expectCleanRun(const SoakResult& result) {
    EXPECT_EQ(result.nonFinite, 0) << "first fault: " << result.firstFault;
    EXPECT_EQ(result.beyondOne, 0) << "first fault: " << result.firstFault;
    EXPECT_LE(result.peak, 1.0f);
    ASSERT_FALSE(result.silenceChecks.empty());
    // The first scan that found something stands for the rest (the log lists them all).
    int failedScans = 0;
    const SilenceCheck* firstFailed = nullptr;
    for (const SilenceCheck& check : result.silenceChecks) {
        EXPECT_GT(check.scan.floatsRead, 2000000) << "the scan missed the delay lines";
        if (check.scan.denormals == 0 && check.scan.nonFinite == 0) continue;
        if (!firstFailed) firstFailed = &check;
        ++failedScans;
    }
    EXPECT_EQ(failedScans, 0) << "of " << result.silenceChecks.size() << " scans; the first at "
                              << (firstFailed ? firstFailed->audioSeconds : 0.0)
                              << " s of audio found "
                              << (firstFailed ? firstFailed->scan.denormals : 0)
                              << " denormal and "
                              << (firstFailed ? firstFailed->scan.nonFinite : 0)
                              << " non-finite floats in module state";
    EXPECT_EQ(result.chunks.wrongSizes, 0);
    EXPECT_EQ(result.chunks.wrongAnswers, 0);
    EXPECT_EQ(result.chunks.roundTripMismatches, 0);
}

TEST(Soak, EveryCheckHoldsWhileChunksMoveOnAnotherThread) {
    const SoakResult result = runSoak(optionsFor(settings.seconds, ChunkTraffic::Mode::Free));
    std::cout << "[soak] free-running chunk thread, seed " << settings.seed << "\n"
              << describe(result) << std::flush;

    expectCleanRun(result);
    EXPECT_GE(result.audioSeconds, settings.seconds);
    EXPECT_GT(result.chunks.bankLoads + result.chunks.programLoads, 0);
    // The resident set may grow while the first minute touches every buffer, and not after it.
    ASSERT_GT(result.memoryBaselineKb, 0);
    EXPECT_LE(static_cast<double>(result.memoryPeakAfterBaselineKb - result.memoryBaselineKb),
              settings.memoryToleranceKb)
        << "resident memory grew from " << result.memoryBaselineKb << " KB at "
        << result.memoryBaselineAt << " s of audio to " << result.memoryPeakAfterBaselineKb
        << " KB";
}

TEST(Soak, TheSameSeedRendersTheSameOutputBitForBit) {
    const double seconds = settings.repeatSeconds > 0 ? settings.repeatSeconds : settings.seconds;
    const SoakResult first = runSoak(optionsFor(seconds, ChunkTraffic::Mode::Lockstep));
    std::cout << "[soak] lockstep chunk thread, seed " << settings.seed << ", first run\n"
              << describe(first) << std::flush;
    const SoakResult second = runSoak(optionsFor(seconds, ChunkTraffic::Mode::Lockstep));
    std::cout << "[soak] second run: output hash " << std::hex << second.outputHash << std::dec
              << ", " << second.wallSeconds << " s wall\n"
              << std::flush;

    expectCleanRun(first);
    expectCleanRun(second);
    EXPECT_GT(first.chunkSteps, 0);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.outputHash, second.outputHash);
    EXPECT_EQ(first.automations, second.automations);
}

bool numberAfter(int& i, int argc, char** argv, double& value) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    value = std::strtod(argv[++i], &end);
    return end && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        bool ok = true;
        if (arg == "--seconds")
            ok = numberAfter(i, argc, argv, settings.seconds) && settings.seconds > 0;
        else if (arg == "--repeat-seconds")
            ok = numberAfter(i, argc, argv, settings.repeatSeconds) && settings.repeatSeconds > 0;
        else if (arg == "--seed") {
            ok = numberAfter(i, argc, argv, value) && value >= 0;
            settings.seed = static_cast<std::uint64_t>(value);
        }
        else if (arg == "--progress")
            ok = numberAfter(i, argc, argv, settings.progress);
        else if (arg == "--silence-every")
            ok = numberAfter(i, argc, argv, settings.silenceEvery) && settings.silenceEvery > 10;
        else if (arg == "--memory-tolerance-kb")
            ok = numberAfter(i, argc, argv, settings.memoryToleranceKb);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--repeat-seconds S] [--seed N] [--progress S] "
                         "[--silence-every S] [--memory-tolerance-kb KB] [gtest flags]\n",
                         argv[0]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
