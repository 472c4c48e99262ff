// The plug-in set up as a DAW does, the program chosen, and its state written as a preset file.
#include "cli/PresetCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/PluginOption.h"
#include "cli/ProgramSettings.h"
#include "host/HostedPlugin.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"

namespace {

// Exports the state of a freshly opened plug-in to one file. The parsed options decide between two
// forms: a single program when --program is given or the file name asks for it, otherwise the
// whole bank. The chosen form is built in memory first and written after that, and a failure at
// either step ends the run with its reason.
bool namesProgramFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".fxp";
}

}  // namespace

// The options are bound to this object's members, which the parser fills later, so the object has
// to stay in place until parsing is over.
PresetCommand::PresetCommand(CLI::App& subcommand, const CommandContext& context)
    : pluginPath(context.defaultPlugin) {
    // Exactly one subcommand has to follow: `preset` alone is a parse error.
    subcommand.require_subcommand(1);
    CLI::App* exportCommand = subcommand.add_subcommand(
        "export", "Write the plug-in's bank as .fxb, or one program as .fxp");
    programOption =
        exportCommand->add_option("--program", program, "Program to select and write as .fxp");
    addPluginOption(*exportCommand, pluginPath);
    exportCommand
        ->add_option("out", outPath,
                     "File to write: a program when it ends in .fxp or --program is given, "
                     "else the bank")
        ->required();
}

int PresetCommand::run() {
    std::string error;
    const std::unique_ptr<HostedPlugin> plugin = openPlugin(pluginPath, 44100.0f, 1024, error);
    if (!plugin) return fail(error);
    const VstInt32 programs = plugin->effect()->numPrograms;
    // count() tells `--program 0` from no option at all, since program is 0 in both cases.
    const bool selectsProgram = programOption->count() > 0;
    if (selectsProgram) {
        if (program < 0 || program >= programs) return fail(programRangeError(program, programs));
        plugin->setProgram(program);
    }

    // --program outranks the extension: `--program 3 out.fxb` still writes one program. With a
    // .fxp name alone, the program current after opening is written.
    const bool asProgram = selectsProgram || namesProgramFile(outPath);
    const std::optional<PresetFile> preset =
        asProgram ? presetFromProgram(*plugin, error) : presetFromBank(*plugin, error);
    if (!preset || !writePresetFile(*preset, outPath, error)) return fail(error);
    // With an error_code, file_size reports a failure instead of throwing; the size then prints as
    // 0 and the exit code is unaffected.
    std::error_code status;
    const std::uintmax_t bytes = std::filesystem::file_size(outPath, status);
    std::cout << outPath << ": ";
    if (asProgram)
        std::cout << "program " << plugin->program() << " \"" << preset->programName << '"';
    else
        std::cout << "bank of " << programs << " programs";
    std::cout << ", " << (status ? 0 : bytes) << " bytes\n";
    // Flushing here lets a failed write to standard output show in the exit code.
    return std::cout.flush() ? 0 : 1;
}
