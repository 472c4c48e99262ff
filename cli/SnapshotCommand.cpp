// The editor opened without a parent window, idled once so it shows the current values, and
// its pixels saved.
#include "cli/SnapshotCommand.h"

#include <iostream>
#include <memory>

#include "cli/PluginOption.h"
#include "host/HostedPlugin.h"
#include "io/PngFile.h"

SnapshotCommand::SnapshotCommand(CLI::App& subcommand, const CommandContext& context)
    : command(&subcommand), pluginPath(context.defaultPlugin) {
    settings.addOptions(command);
    command->add_option("-o,--output", outputPath, "PNG file to write")->required();
    addPluginOption(*command, pluginPath);
}

int SnapshotCommand::run() {
    const auto fail = [](const std::string& message) {
        std::cerr << "marlune: " << message << '\n';
        return 1;
    };
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = settings.openPlugin(pluginPath, 44100.0f, 1024, error);
    if (!plugin) return fail(error);
    if (!plugin->editorRect()) return fail(pluginPath + ": the plug-in has no editor");

    plugin->openEditor(nullptr);
    plugin->idleEditor();
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = plugin->editorPixels(width, height);
    plugin->closeEditor();
    if (pixels.empty()) return fail(pluginPath + ": the plug-in cannot draw its editor offscreen");
    if (!writePng(outputPath, width, height, pixels, error)) return fail(error);
    std::cout << outputPath << ": " << width << " x " << height << " editor of program "
              << plugin->program() << " \"" << plugin->programName() << "\"\n";
    return std::cout.flush() ? 0 : 1;
}
