// The --program N and --set NAME=VALUE options of the commands that show the editor, and
// applying them to a loaded plug-in as a host would.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "host/PresetText.h"
#include "platform/vst/AEffect.h"

class HostedPlugin;

class ProgramSettings {
public:
    void addOptions(CLI::App* command);
    // Selects the program, then sets each parameter; false with a reason in error for a
    // program out of range, a malformed assignment or a name the plug-in does not have.
    bool applyTo(HostedPlugin& plugin, std::string& error) const;
    // Loads the plug-in and sets it up as a host does (open, rate, block size), then applies
    // the settings; null with a reason in error.
    std::unique_ptr<HostedPlugin> openPlugin(const std::string& path, float rate, int blockFrames,
                                             std::string& error) const;

    int program = 0;

private:
    std::vector<std::string> assignments;
};
