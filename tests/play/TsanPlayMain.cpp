// `marlune play` alone, for its build under ThreadSanitizer with the plug-in built the same way.
#include <CLI/CLI.hpp>

#include "cli/PlayCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"marlune play, built under ThreadSanitizer", "marlune"};
    CLI::App* subcommand = app.add_subcommand("play", "Play the plug-in live on JACK");
    app.require_subcommand(1);
    PlayCommand play(*subcommand,
                     CommandContext{.defaultPlugin = MARLUNE_TSAN_PLUGIN, .selfPath = {}, .demoFolder = {}});
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 1;
    }
    return play.run();
}
