// Everything that can fail is tried before the client goes active: the server, the plug-in, the
// sound, the window. The plug-in is driven as a DAW drives it: rate and block size from the
// server, resume, sound, editor, periods, suspend.
#include "cli/PlayCommand.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/PluginOption.h"
#include "cli/ProgramSettings.h"
#include "cli/StopSignals.h"
#include "cli/X11HostWindow.h"
#include "cli/play/JackClient.h"
#include "cli/play/PlaySession.h"
#include "cli/play/StateFile.h"
#include "host/HostedPlugin.h"
#include "host/PresetTransfer.h"

namespace {

constexpr std::size_t kMostAudioPorts = 2;

// The window titled as `marlune edit` titles it; null with a reason in error.
std::unique_ptr<X11HostWindow> editorWindow(HostedPlugin& plugin, const std::string& pluginPath,
                                            std::string& error) {
    const std::optional<ERect> rect = plugin.editorRect();
    if (!rect) {
        error = pluginPath + ": the plug-in has no editor (--no-editor plays without one)";
        return nullptr;
    }
    std::string name = plugin.effectName();
    if (name.empty()) name = "marlune";
    const std::string title = name + " \u2014 program " + std::to_string(plugin.program()) + " " +
                              plugin.programName();
    std::unique_ptr<X11HostWindow> window =
        X11HostWindow::create(rect->right - rect->left, rect->bottom - rect->top, title, error);
    if (!window) error += " (--no-editor plays without the window)";
    return window;
}

// False when the sound could not be kept; said on standard error then.
bool keepSound(HostedPlugin& plugin, const std::string& statePath) {
    if (statePath.empty()) return true;  // said at the start
    std::string error;
    if (!saveState(plugin, statePath, error)) {
        std::cerr << "marlune: " << error << "; the old file stays as it was" << std::endl;
        return false;
    }
    std::cout << "The sound is kept in " << statePath << std::endl;
    return true;
}

// The state file at statePath could not be restored, for reason: moved aside before the end
// writes a new one, a file only cut short by a crash keeps what can still be recovered from it.
// Where it cannot be moved it stays, and this run keeps no sound (statePath emptied).
void setDamagedStateAside(std::string& statePath, const std::string& reason) {
    std::string aside, error;
    std::cerr << "marlune: " << reason;
    if (setStateAside(statePath, std::time(nullptr), aside, error)) {
        std::cerr << "; set aside as " << aside;
    } else {
        std::cerr << "; " << error << ", so this run's sound will not be kept";
        statePath.clear();
    }
    std::cerr << "; starting from the factory bank" << std::endl;
}

std::string programText(HostedPlugin& plugin) {
    return "program " + std::to_string(plugin.program()) + " \"" + plugin.programName() + '"';
}

}  // namespace

PlayCommand::PlayCommand(CLI::App& subcommand, const CommandContext& context)
    : command(&subcommand), pluginPath(context.defaultPlugin) {
    programOption = command->add_option("--program", program,
                                        "Factory program to start with (default: the sound "
                                        "of the last run)");
    command->add_option("--preset", presetPath, "Preset (.fxp or .fxb) to start with")
        ->excludes(programOption);
    addPluginOption(*command, pluginPath);
    command->add_option("--name", clientName, "JACK client name")->capture_default_str();
    CLI::Option* input = command->add_option(
        "--input", connections.inputs,
        "JACK port the modulator comes from: one feeds both inputs, two one each (default: the "
        "first two physical capture ports)");
    CLI::Option* output = command->add_option(
        "--output", connections.outputs,
        "JACK port to play into: one takes both outputs, two one each (default: the first two "
        "physical playback ports)");
    CLI::Option* midi = command->add_option(
        "--midi", connections.midi,
        "JACK MIDI port to play from; may be repeated (default: every physical MIDI source)");
    command->add_flag("--no-connect", noConnect, "Make no connections")
        ->excludes(input)
        ->excludes(output)
        ->excludes(midi);
    command->add_flag("--no-editor", noEditor, "Play without the editor window");
    command->add_flag("--fresh", fresh,
                      "Start from the factory bank, not from the state the last run left");
}

std::string PlayCommand::optionError() const {
    if (connections.inputs.size() > kMostAudioPorts)
        return "--input is given " + std::to_string(connections.inputs.size()) +
               " times: the instrument has two inputs";
    if (connections.outputs.size() > kMostAudioPorts)
        return "--output is given " + std::to_string(connections.outputs.size()) +
               " times: the instrument has two outputs";
    return {};
}

bool PlayCommand::chooseSound(HostedPlugin& plugin, std::string& statePath,
                              std::string& error) const {
    if (!presetPath.empty()) {
        if (!loadPresetFile(plugin, presetPath, error)) return false;
        std::cout << "Sound: " << programText(plugin) << " of " << presetPath << std::endl;
        return true;
    }
    if (programOption->count()) {
        const VstInt32 programs = plugin.effect()->numPrograms;
        if (program < 0 || program >= programs) {
            error = programRangeError(program, programs);
            return false;
        }
        plugin.setProgram(program);
    } else if (!fresh && !statePath.empty() && std::filesystem::exists(statePath)) {
        if (restoreState(plugin, statePath, error)) {
            std::cout << "Sound: " << programText(plugin) << " as the last run left it ("
                      << statePath << ")" << std::endl;
            return true;
        }
        setDamagedStateAside(statePath, error);
    }
    std::cout << "Sound: " << programText(plugin) << " of the factory bank" << std::endl;
    return true;
}

int PlayCommand::run() {
    if (const std::string error = optionError(); !error.empty()) return fail(error);
    // From the start, so that a signal at any point still ends with the state saved.
    const StopSignals stopSignals;
    std::string error;
    std::unique_ptr<JackClient> client = JackClient::open(clientName, error);
    if (!client) return fail(error);
    // Nothing recorded: the plug-in's calls from the audio thread must neither lock nor allocate.
    std::unique_ptr<HostedPlugin> plugin =
        openPlugin(pluginPath, static_cast<float>(client->sampleRate()), client->periodFrames(),
                   error, HostOptions{.recordRequests = false});
    if (!plugin) return fail(error);

    std::string statePath = standaloneStatePath();
    if (statePath.empty())
        std::cerr << "marlune: neither HOME nor XDG_CONFIG_HOME is set: the sound will not be "
                     "kept"
                  << std::endl;
    plugin->resume();
    std::unique_ptr<X11HostWindow> window;
    bool ready = chooseSound(*plugin, statePath, error);
    if (ready && !noEditor) {
        window = editorWindow(*plugin, pluginPath, error);
        ready = window != nullptr;
        if (ready && !plugin->openEditor(window->parentHandle())) {
            window.reset();
            error = pluginPath + ": the plug-in did not open its editor";
            ready = false;
        }
    }
    PlaySession session(*client, *plugin);
    if (ready) ready = session.start(noConnect ? nullptr : &connections, std::cerr, error);
    if (!ready) {
        if (window) plugin->closeEditor();
        plugin->suspend();
        return fail(error);
    }
    std::cout << "Playing as JACK client \"" << client->name() << "\" at " << client->sampleRate()
              << " Hz, " << client->periodFrames() << " frames a period; "
              << (window ? "close the window or press Ctrl-C" : "press Ctrl-C") << " to end"
              << std::endl;

    const PlaySession::End end = session.run(window.get());
    if (end == PlaySession::End::ServerGone) std::cerr << "marlune: the JACK server went away\n";
    std::cout << session.report() << std::endl;
    if (window) {
        plugin->closeEditor();
        window.reset();
    }
    plugin->suspend();

    const int status = end == PlaySession::End::Signal       ? 128 + StopSignals::received()
                       : end == PlaySession::End::ServerGone ? 1
                                                             : 0;
    // A sound that could not be kept fails a clean end; a signal's status stays.
    const bool kept = keepSound(*plugin, statePath);
    return !kept && status == 0 ? 1 : status;
}
