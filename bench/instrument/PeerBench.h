// Other vocoders on the same material in the same run, through Debian's lv2file: Calf Vocoder
// and mda Vocoder, each net of a pass-through plug-in from its own package, and ours as a ratio
// of each.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "bench/instrument/BenchReport.h"
#include "bench/instrument/NoiseLoop.h"

struct PeerBenchSetup {
    double seconds = 60.0;  // of material
    int repeats = 3;        // the least CPU time of these runs counts
    int sampleRate = 44100;
    int blockSize = 512;
    std::optional<double> ourCpuPerSecond;  // none leaves the ratios out
    std::string ourName;                    // what that figure measured
};

// Adds the peer.* figures, or says which program or plug-in is missing; works in folder.
void benchPeers(const PeerBenchSetup& setup, const NoiseLoop& voice,
                const std::filesystem::path& folder, BenchReport& report);
