// What each instance adds to the resident size of a host that keeps many of them alive and
// running, as a session with one instrument on many tracks does.
#pragma once

#include <string>

#include "bench/instrument/BenchReport.h"
#include "bench/instrument/NoiseLoop.h"

struct InstanceMemorySetup {
    std::string pluginPath;
    int instances = 32;
    double playSeconds = 24.0;  // played by each, so that every buffer it uses is written
};

// Adds memory.first_instance (with the binary loaded) and memory.per_instance. Run in a process
// of its own: one that had the plug-in loaded before keeps that memory and would count it short.
void benchInstanceMemory(const InstanceMemorySetup& setup, const NoiseLoop& modulator,
                         BenchReport& report);
// Adds both figures as not measured, for this reason.
void instanceMemoryNotMeasured(BenchReport& report, const std::string& why);
