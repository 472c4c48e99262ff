// Instructions per output frame of the whole instrument, counted by valgrind's callgrind: the same
// on a busy machine as on an idle one, for comparing two commits. Swept over host block sizes, it
// shows what each engine sub-block costs beyond its frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/instrument/BenchReport.h"

struct CallgrindSetup {
    static constexpr int kPrograms[] = {0, 6};
    static constexpr int kBlocks[] = {1, 16, 32, 64, 512, 4096};
    static constexpr int kReferenceBlock = 4096;  // the one the others are compared with

    std::string marlunePath;  // this program, run under valgrind with --play
    std::string pluginPath;
    double seconds = 2.0;  // of each count
};

// Instructions per output frame of a run, or why there is no count.
struct FrameCount {
    std::optional<double> perFrame;
    std::string why;
};

// The command run under callgrind, counting only inside the functions `counted` names (a
// callgrind pattern); the command prints "frames N" first, the frames it played. Works in folder.
FrameCount callgrindPerFrame(const std::vector<std::string>& command, const std::string& counted,
                             const std::filesystem::path& folder);

// Adds callgrind.ir_per_frame (program 0 in blocks of 512) and callgrind.programP.blockB for each
// program and block size above, or says why each is missing; works in folder.
void benchInstructions(const CallgrindSetup& setup, const std::filesystem::path& folder,
                       BenchReport& report);

// The event total of a callgrind output file (its "totals:" line, else "summary:").
std::optional<std::uint64_t> callgrindTotal(const std::string& text);
