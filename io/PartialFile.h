// A file written under a temporary name beside its target and renamed over it only once complete,
// so that a failed or interrupted write never leaves a half file under the target's name.
#pragma once

#include <optional>
#include <string>

class PartialFile {
public:
    // Null with a reason in error when the target names a folder, its folder does not exist or
    // nothing can be created there.
    static std::optional<PartialFile> create(const std::string& target, std::string& error);
    // Removes the temporary file unless it was committed.
    ~PartialFile();

    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&&) = delete;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int descriptor() const { return fd; }
    const std::string& target() const { return targetPath; }

    // Flushes the file to disk, closes it and renames it over the target.
    bool commit(std::string& error);

private:
    PartialFile(int descriptor, std::string targetName, std::string temporaryName);

    int fd;
    std::string targetPath;
    std::string temporaryPath;  // empty once committed or moved from
};
