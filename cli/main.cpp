// The marlune command: our own host driving a plug-in binary from the command line. Every command
// is one row of the table below and one file of its own.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/BenchCommand.h"
#include "cli/Command.h"
#include "cli/EditCommand.h"
#include "cli/InfoCommand.h"
#include "cli/PlayCommand.h"
#include "cli/PresetCommand.h"
#include "cli/ProgramPlace.h"
#include "cli/RenderCommand.h"
#include "cli/SnapshotCommand.h"

namespace {

// Turns the command line into one run of one command. Each table row gives a name, a summary and a
// factory; main() registers a subcommand per row, lets the factory attach its options, parses, and
// runs the command whose subcommand was chosen. The commands have to exist before parsing, because
// parsing writes into their fields.
struct CommandRow {
    const char* name;
    const char* summary;  // the one line of the command list
    std::unique_ptr<Command> (*make)(CLI::App& subcommand, const CommandContext& context);
};

const CommandRow kCommands[] = {
    {"info", "Show what the plug-in tells a host about itself", makeCommand<InfoCommand>},
    {"render",
     "Render offline: a MIDI file played into the plug-in, vocoded by an audio file. Without "
     "--midi and --input, the built-in demo",
     makeCommand<RenderCommand>},
    {"preset", "Preset files (.fxp, .fxb) of the plug-in", makeCommand<PresetCommand>},
    {"snapshot", "Draw the plug-in's editor window into a PNG file", makeCommand<SnapshotCommand>},
    {"edit",
     "Open the plug-in's editor in a window and print each parameter change; close the window "
     "to end",
     makeCommand<EditCommand>},
    {"play",
     "Play the plug-in live on JACK: MIDI and a voice in, the editor in a window, the sound "
     "kept for the next run",
     makeCommand<PlayCommand>},
    {"bench",
     "Measure the instrument's cost in one run, against other vocoders on the same material",
     makeCommand<BenchCommand>},
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Marlune's own VST 2.4 host: loads a plug-in binary and drives it as a DAW does.",
                 "marlune"};
    app.set_version_flag("--version", "marlune " MARLUNE_VERSION);
    const CommandContext context = findProgramPlace();

    // Options are bound to the addresses of command fields, as in SnapshotCommand; the unique_ptr
    // keeps those addresses fixed while the vector grows.
    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> commands;
    for (const CommandRow& row : kCommands) {
        CLI::App* subcommand = app.add_subcommand(row.name, row.summary);
        commands.emplace_back(subcommand, row.make(*subcommand, context));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as exceptions too: exit() prints the text and returns
        // 0 for them. Its various codes for real errors all become 1.
        return app.exit(error) == 0 ? 0 : 1;
    }
    for (const auto& [subcommand, command] : commands)
        if (*subcommand) return command->run();
    std::cerr << app.help();
    return 1;
}
