// mkdtemp makes the folder with a name no other process has, readable by its owner only.
#include "bench/instrument/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

// Makes the folder and hands it to an object that owns it: whichever object holds the path last
// deletes the folder.
std::optional<TemporaryFolder> TemporaryFolder::create(const std::string& prefix,
                                                       std::string& error) {
    std::error_code status;
    const std::filesystem::path base = std::filesystem::temp_directory_path(status);
    if (status) {
        error = "no temporary folder: " + status.message();
        return std::nullopt;
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return TemporaryFolder(pattern);
}

TemporaryFolder::~TemporaryFolder() {
    // A moved-from object has an empty path and must delete nothing, as its folder now belongs to
    // another.
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
