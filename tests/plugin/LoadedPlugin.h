// Loads the built plug-in through our host library, as a DAW would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/HostedPlugin.h"

inline std::unique_ptr<HostedPlugin> loadMarlune(const HostOptions& options = {}) {
    std::string error;
    auto plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error, options);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}
