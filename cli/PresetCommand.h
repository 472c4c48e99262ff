// `marlune preset export`: the plug-in's bank as a .fxb, or one program as a .fxp.
#pragma once

#include <string>

#include "cli/Command.h"

class PresetCommand : public Command {
public:
    // The plug-in is the context's default unless --plugin names another.
    PresetCommand(CLI::App& subcommand, const CommandContext& context);

    int run() override;  // the exit code

private:
    std::string pluginPath;
    int program = 0;
    std::string outPath;
    CLI::Option* programOption;
};
