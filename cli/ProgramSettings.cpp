// Program and parameter choices for the editor commands.
#include "cli/ProgramSettings.h"

#include "cli/ParameterAssignment.h"
#include "cli/PluginOption.h"
#include "host/HostedPlugin.h"

// Collects the program number and the raw NAME=VALUE texts while the command line is parsed, and
// turns them into plug-in calls later. The texts can't be resolved sooner because the parameter
// names come from the loaded plug-in. Parsing therefore has to be over before the settings are
// applied.
void ProgramSettings::addOptions(CLI::App* command) {
    command->add_option("--program", program, "Program to select")->capture_default_str();
    command->add_option("--set", assignments,
                        "Parameter NAME=VALUE, VALUE in 0..1, NAME as the plug-in names it "
                        "(any case); may be repeated");
}

bool ProgramSettings::applyTo(HostedPlugin& plugin, std::string& error) const {
    const VstInt32 programs = plugin.effect()->numPrograms;
    if (program < 0 || program >= programs) {
        error = programRangeError(program, programs);
        return false;
    }
    // All names and values are resolved before the first change, so a bad assignment leaves the
    // program and parameters as they were.
    std::vector<std::pair<int, float>> settings;
    for (const std::string& text : assignments) {
        const std::optional<ParameterAssignment> setting = ParameterAssignment::parse(text, error);
        if (!setting) return false;
        const std::optional<int> index = setting->findIn(plugin, error);
        if (!index) return false;
        settings.emplace_back(*index, setting->value);
    }
    // The program comes first because selecting one brings its own parameter values, which would
    // replace those just set. A name given twice ends with its last value.
    plugin.setProgram(program);
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
    return true;
}

std::unique_ptr<HostedPlugin> ProgramSettings::openPlugin(const std::string& path, float rate,
                                                          int blockFrames,
                                                          std::string& error) const {
    // The leading :: picks the free function; without it this method would call itself.
    std::unique_ptr<HostedPlugin> plugin = ::openPlugin(path, rate, blockFrames, error);
    if (!plugin || !applyTo(*plugin, error)) return nullptr;
    return plugin;
}
