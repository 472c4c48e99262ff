// The --plugin option and the set-up every command makes before it uses the plug-in.
#include "cli/PluginOption.h"

CLI::Option* addPluginOption(CLI::App& command, std::string& path) {
    return command.add_option("--plugin", path, "Plug-in binary")->capture_default_str();
}

std::unique_ptr<HostedPlugin> openPlugin(const std::string& path, float rate, int blockFrames,
                                         std::string& error, const HostOptions& options) {
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(path, error, options);
    if (!plugin) return nullptr;
    plugin->open();
    plugin->setSampleRate(rate);
    plugin->setBlockSize(blockFrames);
    return plugin;
}
