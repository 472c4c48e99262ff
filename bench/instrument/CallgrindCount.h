// Instructions per output frame of the whole instrument, counted by valgrind's callgrind: the same
// on a busy machine as on an idle one, for comparing two commits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/instrument/BenchReport.h"

struct CallgrindSetup {
    std::string marlunePath;  // this program, run under valgrind with --play
    std::string pluginPath;
    double seconds = 2.0;
};

// Adds callgrind.ir_per_frame, or says why it is missing; works in folder.
void benchInstructions(const CallgrindSetup& setup, const std::filesystem::path& folder,
                       BenchReport& report);

// The event total of a callgrind output file (its "totals:" line, else "summary:").
std::optional<std::uint64_t> callgrindTotal(const std::string& text);
