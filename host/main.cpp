// The marlune command: our own host driving a plug-in binary from the command line.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "host/HostedPlugin.h"
#include "host/PluginInfo.h"

namespace {

// The plug-in is built next to this program.
std::string defaultPluginPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path("Marlune.so") : self.parent_path() / "Marlune.so")
        .string();
}

std::unique_ptr<HostedPlugin> loadOrComplain(const std::string& path) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(path, error);
    if (!plugin) std::cerr << "marlune: " << error << '\n';
    return plugin;
}

int runInfo(const std::string& pluginPath) {
    std::unique_ptr<HostedPlugin> plugin = loadOrComplain(pluginPath);
    if (!plugin) return 1;
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(1024);
    writePluginInfo(*plugin, std::cout);
    return std::cout.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Marlune's own VST 2.4 host: loads a plug-in binary and drives it as a DAW does.",
                 "marlune"};

    std::string infoPlugin = defaultPluginPath();
    CLI::App* info = app.add_subcommand("info", "Show what the plug-in tells a host about itself");
    info->add_option("plugin", infoPlugin, "Plug-in binary")->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 1;
    }

    if (*info) return runInfo(infoPlugin);
    std::cerr << app.help();
    return 1;
}
