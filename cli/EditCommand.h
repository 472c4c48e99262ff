// `marlune edit`: the plug-in's editor in a window of our own, the plug-in running behind it.
#pragma once

#include <string>

#include "cli/Command.h"
#include "cli/ProgramSettings.h"

class EditCommand : public Command {
public:
    // The plug-in is the context's default unless --plugin names another.
    EditCommand(CLI::App& subcommand, const CommandContext& context);

    // The exit code: 0 once the user closed the window, 128 + the signal that stopped it.
    int run() override;

private:
    CLI::App* command;
    std::string pluginPath;
    ProgramSettings settings;
};
