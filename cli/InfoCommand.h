// `marlune info [PATH]`: what the plug-in tells a host about itself.
#pragma once

#include <string>

#include "cli/Command.h"

class InfoCommand : public Command {
public:
    // The plug-in is the context's default unless PATH or --plugin names another.
    InfoCommand(CLI::App& subcommand, const CommandContext& context);

    int run() override;  // the exit code

private:
    std::string pluginPath;
};
