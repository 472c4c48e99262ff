// `marlune play`: the plug-in as a standalone instrument on JACK, with its editor in a window of
// its own and its sound kept from one run to the next.
#pragma once

#include <string>

#include "cli/Command.h"
#include "cli/play/PlayConnections.h"

class HostedPlugin;

class PlayCommand : public Command {
public:
    // The plug-in is the context's default unless --plugin names another.
    PlayCommand(CLI::App& subcommand, const CommandContext& context);

    // The exit code: 0 once the user closed the window, 128 + the signal that stopped it, 1 for
    // an error, a server that went away or a state that could not be saved.
    int run() override;

private:
    std::string optionError() const;  // empty when the options agree
    // The sound to start with: --preset, --program, the state kept, or the factory bank; what it
    // is and where it came from said on standard output. A state that cannot be restored is set
    // aside, and where it cannot be, statePath is emptied so that this run replaces nothing.
    // False with a reason in error.
    bool chooseSound(HostedPlugin& plugin, std::string& statePath, std::string& error) const;

    CLI::App* command;
    std::string pluginPath;
    std::string presetPath;
    std::string clientName = "marlune";
    int program = 0;
    CLI::Option* programOption;
    PlayConnections connections;
    bool noConnect = false;
    bool noEditor = false;
    bool fresh = false;
};
