// `marlune snapshot`: the plug-in's editor drawn offscreen, written as a PNG picture.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/ProgramSettings.h"

class SnapshotCommand {
public:
    // Adds the subcommand to app; the plug-in is defaultPlugin unless --plugin names another.
    SnapshotCommand(CLI::App& app, std::string defaultPlugin);

    bool chosen() const { return static_cast<bool>(*command); }
    int run();  // the exit code

private:
    CLI::App* command;
    std::string pluginPath;
    std::string outputPath;
    ProgramSettings settings;
};
