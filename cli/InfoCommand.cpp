// The report written from the plug-in as a DAW sets it up before it asks for anything.
#include "cli/InfoCommand.h"

#include <iostream>
#include <memory>

#include "cli/PluginInfo.h"
#include "cli/PluginOption.h"
#include "host/HostedPlugin.h"

InfoCommand::InfoCommand(CLI::App& subcommand, const CommandContext& context)
    : pluginPath(context.defaultPlugin) {
    // The plug-in as the first argument, as it always could be named, or as --plugin.
    subcommand.add_option("plugin", pluginPath, "Plug-in binary")->capture_default_str();
    addPluginOption(subcommand, pluginPath);
}

int InfoCommand::run() {
    std::string error;
    const std::unique_ptr<HostedPlugin> plugin = openPlugin(pluginPath, 44100.0f, 1024, error);
    if (!plugin) return fail(error);
    writePluginInfo(*plugin, std::cout);
    return std::cout.flush() ? 0 : 1;
}
