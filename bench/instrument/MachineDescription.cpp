// From /proc/cpuinfo and the load averages: the figures mean little without them.
#include "bench/instrument/MachineDescription.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Builds the description from the processor's name, the count of cores online and the load
// averages. The name is what follows the colon and blanks on the first "model name" line; without
// such a line, or without a colon in it, the fallback name is used.
std::string processorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        const std::size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return "unknown processor";
}

}  // namespace

std::string machineDescription() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    std::string text =
        processorModel() + ", " + std::to_string(cores) + (cores == 1 ? " core" : " cores");
    double load[3] = {};
    // getloadavg answers how many averages it filled in, or -1; with fewer than three the text
    // ends after the cores.
    if (getloadavg(load, 3) == 3) {
        char averages[64];
        std::snprintf(averages, sizeof(averages), ", load average %.2f %.2f %.2f", load[0], load[1],
                      load[2]);
        text += averages;
    }
    return text;
}
