// The editor opened without a parent window, idled once so it shows the current values, and
// its pixels saved. Without --voice the window is drawn without its voice lamp, whatever the
// plug-in's settings file asks; with it, the lamp shows what the instance heard before: nothing,
// a voice, or a held note that found none for a second.
#include "cli/SnapshotCommand.h"

#include <iostream>
#include <memory>
#include <vector>

#include "cli/PluginOption.h"
#include "host/HostedPlugin.h"
#include "io/PngFile.h"

namespace {

constexpr int kSnapshotRate = 44100;
constexpr int kSnapshotBlock = 1024;

}  // namespace

SnapshotCommand::SnapshotCommand(CLI::App& subcommand, const CommandContext& context)
    : command(&subcommand), pluginPath(context.defaultPlugin) {
    settings.addOptions(command);
    command->add_option("-o,--output", outputPath, "PNG file to write")->required();
    command
        ->add_option("--voice", voice,
                     "The voice lamp's state: idle (no voice, no notes), lit (a voice arrives) or "
                     "missing (a note held a second without a voice); without it the window shows "
                     "no lamp")
        ->check(CLI::IsMember({"idle", "lit", "missing"}));
    addPluginOption(*command, pluginPath);
}

int SnapshotCommand::run() {
    const auto fail = [](const std::string& message) {
        std::cerr << "marlune: " << message << '\n';
        return 1;
    };
    std::string error;
    std::unique_ptr<HostedPlugin> plugin =
        settings.openPlugin(pluginPath, static_cast<float>(kSnapshotRate), kSnapshotBlock, error);
    if (!plugin) return fail(error);
    if (!plugin->editorRect()) return fail(pluginPath + ": the plug-in has no editor");

    plugin->chooseVoiceLamp(!voice.empty());
    playForTheLamp(*plugin);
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

void SnapshotCommand::playForTheLamp(HostedPlugin& plugin) const {
    if (voice.empty() || voice == "idle") return;
    constexpr int kFrames = kSnapshotBlock;
    // A voice at -6 dBFS; or silence under middle C, two seconds of it, past the lamp's second.
    const bool lit = voice == "lit";
    std::vector<float> left(kFrames, lit ? 0.5f : 0.0f), right(left), out0(kFrames), out1(kFrames);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    plugin.resume();
    if (!lit) plugin.sendEvents({HostedPlugin::midiEvent(0, 0x90, 60, 100)});
    const int blocks = lit ? 1 : 2 * kSnapshotRate / kFrames;
    for (int b = 0; b < blocks; ++b) plugin.process(inputs, outputs, kFrames);
}
