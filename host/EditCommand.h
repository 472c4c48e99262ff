// `marlune edit`: the plug-in's editor in a window of our own, the plug-in running behind it.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "host/ProgramSettings.h"

class EditCommand {
public:
    // Adds the subcommand to app; the plug-in is defaultPlugin unless --plugin names another.
    EditCommand(CLI::App& app, std::string defaultPlugin);

    bool chosen() const { return static_cast<bool>(*command); }
    // The exit code: 0 once the user closed the window, 128 + the signal that stopped it.
    int run();

private:
    CLI::App* command;
    std::string pluginPath;
    ProgramSettings settings;
};
