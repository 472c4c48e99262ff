// Reads the second field of /proc/self/statm, the resident pages.
#include "bench/instrument/ResidentMemory.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

// Turns the resident page count into bytes. residentBytes fetches the line and the page size,
// while the parsing here depends on its arguments alone: "5000 1200 300" with pages of 4096 bytes
// gives 4915200.
std::optional<std::int64_t> residentBytesFromStatm(const std::string& statm,
                                                   std::int64_t pageSize) {
    std::istringstream fields(statm);
    std::int64_t size = 0, resident = 0;
    if (!(fields >> size >> resident) || resident < 0) return std::nullopt;
    return resident * pageSize;
}

std::optional<std::int64_t> residentBytes() {
    std::ifstream file("/proc/self/statm");
    std::string statm;
    if (!std::getline(file, statm)) return std::nullopt;
    return residentBytesFromStatm(statm, sysconf(_SC_PAGESIZE));
}
