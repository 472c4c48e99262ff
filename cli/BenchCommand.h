// `marlune bench`: the instrument's cost measured in one run, against other vocoders on the same
// material, printed as a table and then one "name value unit" line a figure.
#pragma once

#include <string>

#include "cli/Command.h"

class BenchCommand : public Command {
public:
    // The plug-in is the context's default unless --plugin names another; the context's program
    // is this one, whose folder holds marlune-kernels too.
    BenchCommand(CLI::App& subcommand, const CommandContext& context);

    // The exit code: 0 however many figures could be measured, 1 when the plug-in cannot be.
    int run() override;

private:
    std::string pluginPath;
    std::string selfPath;
    double seconds = 60.0;
    double playSeconds = 0.0;
    int playProgram = 0;
    int playBlock = 512;
    bool quick = false;
    bool countInstructions = false;
    bool memoryOnly = false;
    CLI::Option* secondsOption;
    CLI::Option* playOption;
};
