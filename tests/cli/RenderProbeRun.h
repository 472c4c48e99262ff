// `marlune render` run with the render probe as its plug-in, and what the probe's log says the
// host did to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"

struct ProbeEvent {
    long long delta;
    long long frame;  // from the start of the render
    int status, data1, data2;

    bool operator==(const ProbeEvent&) const = default;
};

struct ProbeBlock {
    int frames;
    bool hasTime;  // whether audioMasterGetTime answered a record
    double samplePos, sampleRate, ppqPos, tempo;
    int flags;
};

struct RenderProbeRun {
    CliRun cli;
    std::vector<std::string> log;

    std::vector<ProbeEvent> events() const;
    std::vector<ProbeBlock> blocks() const;
    // The log's lines other than events and blocks, in order.
    std::vector<std::string> calls() const;
};

// Runs `marlune render --plugin <probe> arguments` in workingFolder.
RenderProbeRun renderWithProbe(const std::filesystem::path& workingFolder,
                               const std::string& arguments);
