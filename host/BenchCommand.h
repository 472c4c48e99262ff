// `marlune bench`: the instrument's cost measured in one run, against other vocoders on the same
// material, printed as a table and then one "name value unit" line a figure.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/BenchReport.h"
#include "host/NoiseLoop.h"

class BenchCommand {
public:
    static constexpr double kMaxSeconds = 3600.0;
    static constexpr int kInstances = 32;

    // Adds the subcommand to app; the plug-in is defaultPlugin unless --plugin names another, and
    // marlunePath is this program, whose folder holds marlune-kernels too.
    BenchCommand(CLI::App& app, std::string defaultPlugin, std::string marlunePath);

    bool chosen() const { return static_cast<bool>(*command); }
    // The exit code: 0 however many figures could be measured, 1 when the plug-in cannot be.
    int run();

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
    // The held chord on program 0 and nothing else, for callgrind to count.
    int play(const NoiseLoop& noise) const;
    // The memory figures alone, as lines for the process that started this one.
    int measureMemory(const NoiseLoop& noise) const;
    void benchKernels(BenchReport& report) const;
    void benchMemory(BenchReport& report) const;

    CLI::App* command;
    std::string pluginPath;
    std::string selfPath;
    double seconds = 60.0;
    double playSeconds = 0.0;
    bool quick = false;
    bool countInstructions = false;
    bool memoryOnly = false;
    CLI::Option* secondsOption;
    CLI::Option* playOption;
};
