// The editor open in an X11 window while an audio thread keeps the plug-in processing, as in a
// DAW, and the user's edits reported as the host receives them.
//
// The user-interface thread idles the editor about 60 times a second and reads the window's
// events; the audio thread processes blocks of silence at the pace of the sample rate.
#include "cli/EditCommand.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <stop_token>
#include <thread>
#include <vector>

#include "cli/PluginOption.h"
#include "cli/StopSignals.h"
#include "cli/X11HostWindow.h"
#include "host/HostedPlugin.h"

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr int kBlockFrames = 512;
constexpr auto kIdlePeriod = std::chrono::microseconds(1000000 / 60);

// Processes silence until stopped, each block due when its sound would have played; after a
// stall it carries on from now instead of rushing to catch up.
void processSilence(HostedPlugin& plugin, const std::stop_token& stop) {
    const AEffect* effect = plugin.effect();
    std::vector<std::vector<float>> inputs(static_cast<std::size_t>(effect->numInputs),
                                           std::vector<float>(kBlockFrames));
    std::vector<std::vector<float>> outputs(static_cast<std::size_t>(effect->numOutputs),
                                            std::vector<float>(kBlockFrames));
    std::vector<float*> inputPointers, outputPointers;
    for (auto& channel : inputs) inputPointers.push_back(channel.data());
    for (auto& channel : outputs) outputPointers.push_back(channel.data());

    using Clock = std::chrono::steady_clock;
    const auto blockLength = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBlockFrames / static_cast<double>(kSampleRate)));
    auto due = Clock::now();
    while (!stop.stop_requested()) {
        // The plug-in may write into its inputs: each block starts from silence again.
        for (auto& channel : inputs) std::fill(channel.begin(), channel.end(), 0.0f);
        plugin.process(inputPointers.data(), outputPointers.data(), kBlockFrames);
        due += blockLength;
        const auto now = Clock::now();
        if (now > due + 4 * blockLength) due = now;
        std::this_thread::sleep_until(due);
    }
}

}  // namespace

EditCommand::EditCommand(CLI::App& subcommand, const CommandContext& context)
    : command(&subcommand), pluginPath(context.defaultPlugin) {
    settings.addOptions(command);
    addPluginOption(*command, pluginPath);
}

int EditCommand::run() {
    const auto fail = [](const std::string& message) {
        std::cerr << "marlune: " << message << '\n';
        return 1;
    };
    std::string error;
    std::unique_ptr<HostedPlugin> plugin =
        settings.openPlugin(pluginPath, kSampleRate, kBlockFrames, error);
    if (!plugin) return fail(error);
    const std::optional<ERect> rect = plugin->editorRect();
    if (!rect) return fail(pluginPath + ": the plug-in has no editor");

    std::string name = plugin->effectName();
    if (name.empty()) name = "marlune";
    const std::string title = name + " \u2014 program " + std::to_string(plugin->program()) +
                              " " + plugin->programName();
    std::unique_ptr<X11HostWindow> window =
        X11HostWindow::create(rect->right - rect->left, rect->bottom - rect->top, title, error);
    if (!window) return fail(error);

    const StopSignals stopSignals;
    plugin->resume();
    if (!plugin->openEditor(window->parentHandle())) {
        plugin->suspend();
        return fail(pluginPath + ": the plug-in did not open its editor");
    }

    std::size_t reported = 0;
    {
        // Stopped and joined at the end of the block, before the editor closes.
        std::jthread audio([&plugin](std::stop_token stop) { processSilence(*plugin, stop); });
        auto due = std::chrono::steady_clock::now();
        while (window->processEvents() && StopSignals::received() == 0) {
            plugin->idleEditor();
            const std::vector<AutomationEvent> changes = plugin->automations();
            for (; reported < changes.size(); ++reported) {
                const VstInt32 index = changes[reported].index;
                std::cout << plugin->paramName(index) << " = " << plugin->paramDisplay(index)
                          << std::endl;
            }
            due += kIdlePeriod;
            const auto now = std::chrono::steady_clock::now();
            if (now > due) due = now;
            std::this_thread::sleep_until(due);
        }
    }
    plugin->closeEditor();
    plugin->suspend();
    const int signal = StopSignals::received();
    return signal ? 128 + signal : 0;
}
