// How every command names the plug-in it drives (--plugin PATH, the one built beside marlune by
// default), and opening that plug-in as a DAW does before it asks for anything.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "host/HostedPlugin.h"

// The option --plugin, writing into path, which holds the default.
CLI::Option* addPluginOption(CLI::App& command, std::string& path);

// Loads the plug-in, opens it and gives it the rate and the block size; null with a reason in
// error.
std::unique_ptr<HostedPlugin> openPlugin(const std::string& path, float rate, int blockFrames,
                                         std::string& error, const HostOptions& options = {});
