// What `marlune bench` runs, in one process and its children: the instrument through the binary
// interface, the kernels, every format beside VST 2.4, memory per instance, the peers and
// callgrind's count, then the report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "bench/instrument/BenchReport.h"
#include "bench/instrument/HeldChordRun.h"
#include "bench/instrument/NoiseLoop.h"

class BenchRun {
public:
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr int kInstances = 32;

    struct Options {
        std::string pluginPath;
        std::string marlunePath;  // the program whose folder holds marlune-kernels too
        double seconds = 60.0;
        bool secondsGiven = false;
        bool quick = false;
        bool countInstructions = false;  // callgrind in a quick run too
    };

    explicit BenchRun(Options chosen) : options(std::move(chosen)) {}

    // Each stage's name on progress as it starts, then the report on out; false with a reason in
    // error when the plug-in cannot be measured at all.
    bool run(std::ostream& out, std::ostream& progress, std::string& error) const;
    // The held chord and nothing else, for callgrind to count; the frames played on out.
    bool play(const HeldChordSetup& setup, double seconds, std::ostream& out,
              std::string& error) const;
    // The memory figures alone, as lines for the process that started this one.
    bool measureMemory(std::ostream& out, std::string& error) const;

private:
    // How long each part runs: a full run, or a few seconds in all for --quick.
    struct Lengths {
        double instrument;
        double screen;
        int screenedPrograms;  // spread over the bank
        double sweep;
        double memoryPlay;
        double peers;
        int peerRepeats;
        double callgrind;  // 0 leaves it out
    };

    Lengths lengths() const;
    // The figures of one of our programs beside marlune (marlune-kernels, marlune-formats), run
    // with these arguments and --quick in a quick run; `figures` names them when there are none.
    void benchBeside(const char* program, const std::string& figures,
                     std::vector<std::string> arguments, BenchReport& report) const;
    void benchMemory(BenchReport& report) const;

    Options options;
    NoiseLoop noise;
};
