// The whole instrument through the binary interface: its CPU time per second of audio on program 0
// and on the dearest factory program, at the usual host block of 512 frames, at other blocks and
// at 96 kHz.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/instrument/BenchReport.h"
#include "bench/instrument/HeldChordRun.h"
#include "bench/instrument/NoiseLoop.h"

struct InstrumentBenchSetup {
    std::string pluginPath;
    double seconds = 60.0;       // of each full measurement
    double screenSeconds = 5.0;  // of each program screened for the dearest
    std::vector<int> screened;   // the programs screened
    std::vector<std::string> programNames;
    double sweepSeconds = 60.0;  // of each other block size and rate
};

class InstrumentBench {
public:
    static constexpr int kBlock = 512;
    static constexpr int kRate = 44100;
    static constexpr int kHighRate = 96000;
    static constexpr int kSweptBlocks[] = {1, 16, 64, 256, 4096};

    InstrumentBench(const InstrumentBenchSetup& setup, const NoiseLoop& modulator);

    // Adds the instrument.* figures.
    void run(BenchReport& report);
    // CPU seconds per second of audio on program 0 at 44100 Hz in blocks of 512, once run.
    std::optional<double> reference() const { return programZero; }

private:
    // Warmed up for a moment first, so first-block set-up stays out; none with why in error.
    std::optional<double> cpuPerSecond(const HeldChordSetup& setup, double seconds,
                                       std::string& error) const;
    std::string programText(int program) const;  // program 7 "Rough"
    void addCost(BenchReport& report, const std::string& name, const HeldChordSetup& setup,
                 double seconds, const std::string& what);

    const InstrumentBenchSetup& job;
    const NoiseLoop& noise;
    std::optional<double> programZero;
};
