// The resident set size of this process, as the kernel reports it in /proc/self/statm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes of the process in memory now; none where /proc is not mounted.
std::optional<std::int64_t> residentBytes();

// From statm's text ("size resident shared ..." in pages); none when it does not read so.
std::optional<std::int64_t> residentBytesFromStatm(const std::string& statm, std::int64_t pageSize);
