// One soak run: a Marlune instance driven block by block for a given length of audio, with the
// checks made as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/soak/ChunkTraffic.h"
#include "tests/soak/ModulatorSource.h"
#include "tests/soak/Performer.h"
#include "tests/soak/StateScan.h"

struct SoakOptions {
    double seconds = 60.0;  // of audio
    std::uint64_t seed = 1;
    ChunkTraffic::Mode chunkMode = ChunkTraffic::Mode::Free;
    double silenceEvery = 300.0;  // a state scan after each silence, and one at the end
    double silenceLength = 10.0;
    double memoryEvery = 10.0;
    double settleSeconds = 60.0;  // the memory baseline, or half of a shorter run
    double progressEvery = 0.0;   // a line on stdout every so many seconds of audio; 0: none
};

struct SilenceCheck {
    double audioSeconds;
    StateScanResult scan;
};

struct MemorySample {
    double audioSeconds;
    std::int64_t residentKb;
};

struct SoakResult {
    double audioSeconds = 0;
    double wallSeconds = 0;
    std::int64_t blocks = 0;
    std::int64_t frames = 0;
    std::int64_t emptyBlocks = 0;
    std::int64_t reconfigurations = 0;
    std::int64_t callsWhileSuspended = 0;
    std::int64_t tempoChanges = 0;
    std::int64_t relocations = 0;
    std::int64_t timelessStretches = 0;
    std::int64_t chunkSteps = 0;
    std::int64_t rateFrames[4] = {};  // at 22050, 44100, 48000, 96000
    int smallestBlock = 1 << 30;
    int largestBlock = 0;

    // Output samples that were not a finite number, or beyond +-1.
    std::int64_t nonFinite = 0;
    std::int64_t beyondOne = 0;
    std::string firstFault;
    float peak = 0;

    std::vector<SilenceCheck> silenceChecks;
    std::vector<MemorySample> memory;
    std::int64_t memoryBaselineKb = 0;
    double memoryBaselineAt = 0;
    std::int64_t memoryPeakAfterBaselineKb = 0;

    std::uint64_t outputHash = 0;
    PerformerCounts performer;
    ChunkCounts chunks;
    std::int64_t modulatorFrames[ModulatorSource::kKinds] = {};
    std::int64_t timeQueries = 0;
    std::int64_t automations = 0;
};

SoakResult runSoak(const SoakOptions& options);

// A few lines for the log: what ran, what it found, the memory figures.
std::string describe(const SoakResult& result);

// Resident memory of this process, from /proc/self/statm.
std::int64_t residentKilobytes();
