// `marlune snapshot`: the plug-in's editor drawn offscreen, written as a PNG picture.
#pragma once

#include <string>

#include "cli/Command.h"
#include "cli/ProgramSettings.h"

class HostedPlugin;

class SnapshotCommand : public Command {
public:
    // The plug-in is the context's default unless --plugin names another.
    SnapshotCommand(CLI::App& subcommand, const CommandContext& context);

    int run() override;  // the exit code

private:
    // Feeds the instance what makes its voice lamp show the chosen state.
    void playForTheLamp(HostedPlugin& plugin) const;

    CLI::App* command;
    std::string pluginPath;
    std::string outputPath;
    std::string voice;  // empty: no lamp
    ProgramSettings settings;
};
