// The options are read once, before any test runs, and only read afterwards.
#include "tests/windows/WineTestOptions.h"

#include <string_view>

// Matches each argument against a table of prefixes and stores what follows in the one shared
// instance that the static getters read.
WineTestOptions& WineTestOptions::get() {
    static WineTestOptions options;
    return options;
}

bool WineTestOptions::parse(int argc, char** argv, std::string& error) {
    WineTestOptions& options = get();
    const struct {
        std::string_view prefix;
        std::string* value;
    } valued[] = {
        {"--plugin=", &options.pluginPath},
        {"--vst3=", &options.vst3Bundle},
        {"--clap=", &options.clapPath},
        {"--fixtures=", &options.fixtureFolder},
        {"--renders=", &options.renderFolder},
        {"--drawing=", &options.drawingFile},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool known = false;
        for (const auto& option : valued) {
            // substr clamps, so an argument shorter than the prefix just fails to match.
            // "--clap=/a/b" loses 7 characters and stores "/a/b"; "--clap=" alone stores an empty
            // path, and a repeated option keeps its last value.
            if (argument.substr(0, option.prefix.size()) == option.prefix) {
                *option.value = argument.substr(option.prefix.size());
                known = true;
            }
        }
        if (argument == "--expect-no-tests") known = options.noTestsExpected = true;
        if (!known) {
            // Options before the unknown argument stay stored.
            error = "unknown argument " + std::string(argument);
            return false;
        }
    }
    return true;
}
