// The marlune command: our own host driving a plug-in binary from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "host/BenchCommand.h"
#include "host/EditCommand.h"
#include "host/HostedPlugin.h"
#include "host/PluginInfo.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"
#include "host/RenderCommand.h"
#include "host/SnapshotCommand.h"

namespace {

// This program's own file; empty where /proc is not mounted.
std::filesystem::path selfPath() {
    // The overload with an error code reports a missing link through error instead of throwing.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

// The plug-in is built next to this program.
std::string defaultPluginPath() {
    // Without a path of its own the program falls back to the bare file name.
    const std::filesystem::path self = selfPath();
    return (self.empty() ? std::filesystem::path("Marlune.so") : self.parent_path() / "Marlune.so")
        .string();
}

// Prints the reason itself, so callers only have to turn null into exit code 1.
std::unique_ptr<HostedPlugin> loadOrComplain(const std::string& path) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(path, error);
    if (!plugin) std::cerr << "marlune: " << error << '\n';
    return plugin;
}

// Opened and set up as a DAW does before it asks for anything.
std::unique_ptr<HostedPlugin> openOrComplain(const std::string& path) {
    std::unique_ptr<HostedPlugin> plugin = loadOrComplain(path);
    if (!plugin) return nullptr;
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(1024);
    return plugin;
}

int runInfo(const std::string& pluginPath) {
    std::unique_ptr<HostedPlugin> plugin = openOrComplain(pluginPath);
    if (!plugin) return 1;
    writePluginInfo(*plugin, std::cout);
    // Buffered output may fail only when flushed, for example on a full disk, and that must show
    // in the exit code.
    return std::cout.flush() ? 0 : 1;
}

// Ignores case: "Lead.FXP" is a program file, while "lead.fxb" or a name without an extension is
// not.
bool namesProgramFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // bytes above 0x7F, hence the unsigned parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".fxp";
}

// Writes one program or the whole bank to outPath and reports what was written. A given program
// number forces the program format whatever the extension; without one, a .fxp name takes the
// program the plug-in has selected after opening, and other names take the bank.
int runPresetExport(const std::string& pluginPath, std::optional<int> program,
                    const std::string& outPath) {
    std::unique_ptr<HostedPlugin> plugin = openOrComplain(pluginPath);
    if (!plugin) return 1;
    const VstInt32 programs = plugin->effect()->numPrograms;
    if (program) {
        // With 16 programs, 0 to 15 pass and 16 is refused. With none, every number is refused,
        // and the message avoids a range of "0 to -1".
        if (*program < 0 || *program >= programs) {
            std::cerr << "marlune: program " << *program << " is out of range: the plug-in has "
                      << (programs > 0 ? "programs 0 to " + std::to_string(programs - 1)
                                       : std::string("no programs"))
                      << '\n';
            return 1;
        }
        plugin->setProgram(*program);
    }

    // The optional is tested for presence, not value, so program 0 counts as given.
    const bool asProgram = program || namesProgramFile(outPath);
    std::string error;
    const std::optional<PresetFile> preset =
        asProgram ? presetFromProgram(*plugin, error) : presetFromBank(*plugin, error);
    // The file is not touched unless the plug-in's state was read; both steps share the error
    // string printed below.
    if (!preset || !writePresetFile(*preset, outPath, error)) {
        std::cerr << "marlune: " << error << '\n';
        return 1;
    }
    std::error_code status;
    // The size serves the report only: if it cannot be read, 0 is printed and the exit code stays
    // the same.
    const std::uintmax_t bytes = std::filesystem::file_size(outPath, status);
    std::cout << outPath << ": ";
    if (asProgram)
        std::cout << "program " << plugin->program() << " \"" << preset->programName << '"';
    else
        std::cout << "bank of " << programs << " programs";
    std::cout << ", " << (status ? 0 : bytes) << " bytes\n";
    return std::cout.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Marlune's own VST 2.4 host: loads a plug-in binary and drives it as a DAW does.",
                 "marlune"};

    // CLI11 keeps references to these variables and fills them during parse, so they must outlive
    // it; their initial values are the defaults shown in the help.
    std::string infoPlugin = defaultPluginPath();
    CLI::App* info = app.add_subcommand("info", "Show what the plug-in tells a host about itself");
    info->add_option("plugin", infoPlugin, "Plug-in binary")->capture_default_str();

    CLI::App* preset = app.add_subcommand("preset", "Preset files (.fxp, .fxb) of the plug-in");
    // Makes `marlune preset` without an action a parse error.
    preset->require_subcommand(1);
    std::string exportPlugin = defaultPluginPath();
    int exportProgram = 0;
    std::string exportOut;
    CLI::App* presetExport = preset->add_subcommand(
        "export", "Write the plug-in's bank as .fxb, or one program as .fxp");
    // The option is kept because its count() tells an explicit `--program 0` from the initial 0.
    CLI::Option* programOption =
        presetExport->add_option("--program", exportProgram, "Program to select and write as .fxp");
    presetExport->add_option("--plugin", exportPlugin, "Plug-in binary")->capture_default_str();
    presetExport
        ->add_option("out", exportOut,
                     "File to write: a program when it ends in .fxp or --program is given, "
                     "else the bank")
        ->required();

    // Each command adds its own subcommand to app on construction, so all must exist before parse.
    // The benchmark is also given this program's own path, which is empty when it cannot be read.
    RenderCommand render(app, defaultPluginPath());
    SnapshotCommand snapshot(app, defaultPluginPath());
    EditCommand edit(app, defaultPluginPath());
    BenchCommand bench(app, defaultPluginPath(), selfPath().string());

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 throws for --help as well: exit() prints the text and returns 0 for it. The
        // library's various error codes are reduced to 1.
        return app.exit(error) == 0 ? 0 : 1;
    }

    // A subcommand converts to true once it was named on the command line; the first match in this
    // order runs.
    if (*info) return runInfo(infoPlugin);
    if (render.chosen()) return render.run();
    if (snapshot.chosen()) return snapshot.run();
    if (edit.chosen()) return edit.run();
    if (bench.chosen()) return bench.run();
    if (*presetExport)
        return runPresetExport(
            exportPlugin, programOption->count() ? std::optional<int>(exportProgram) : std::nullopt,
            exportOut);
    // Parsing accepts a command line without a subcommand, which ends here as an error with the
    // help on standard error.
    std::cerr << app.help();
    return 1;
}
