// Temporary names of our own beside the target, so that the final rename stays on one file system.
#include "io/PartialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// A target is checked, a uniquely named temporary file is opened beside it, and the resulting
// object owns both the descriptor and the temporary name. Two values record what is still owned:
// an fd of -1 means nothing to close, an empty temporaryPath nothing to remove. Moving, committing
// and destroying all keep to that.
std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::optional<PartialFile> PartialFile::create(const std::string& target, std::string& error) {
    const std::filesystem::path path(target);
    std::error_code status;
    if (!path.has_filename() || std::filesystem::is_directory(path, status)) {
        error = target + ": names a folder, not a file";
        return std::nullopt;
    }
    // A bare name such as a.wav has no parent path and goes into the current folder, so there is
    // nothing to check.
    if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), status)) {
        error = target + ": the folder " + path.parent_path().string() + " does not exist";
        return std::nullopt;
    }
    // Shared by the whole process: the pid separates processes, the serial separates files within
    // one, as in .a.wav.partial-41-0.
    static std::atomic<unsigned> serial{0};
    for (;;) {
        const std::string temporary =
            (path.parent_path() / ("." + path.filename().string() + ".partial-" +
                                   std::to_string(getpid()) + "-" + std::to_string(serial++)))
                .string();
        // O_EXCL makes the call fail with EEXIST rather than open a file already there; the loop
        // then tries the next serial.
        const int descriptor =
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return PartialFile(descriptor, target, temporary);
        if (errno != EEXIST) {
            error = systemError("cannot create a file beside", target);
            return std::nullopt;
        }
    }
}

PartialFile::PartialFile(int descriptor, std::string targetName, std::string temporaryName)
    : fd(descriptor), targetPath(std::move(targetName)), temporaryPath(std::move(temporaryName)) {}

// The source is left with -1 and an empty name, so its destructor neither closes nor unlinks what
// now belongs here.
PartialFile::PartialFile(PartialFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      targetPath(std::move(other.targetPath)),
      temporaryPath(std::exchange(other.temporaryPath, {})) {}

PartialFile::~PartialFile() {
    if (fd >= 0) ::close(fd);
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
}

bool PartialFile::commit(std::string& error) {
    bool written = ::fsync(fd) == 0;
    if (::close(fd) != 0) written = false;
    // Cleared even after a failure, or the destructor would close a number that may by then belong
    // to another file.
    fd = -1;
    if (!written) {
        error = systemError("cannot write", targetPath);
        return false;
    }
    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        error = systemError("cannot replace", targetPath);
        return false;
    }
    // Reached only after the rename; on the failures above the name stays set and the destructor
    // removes the temporary file.
    temporaryPath.clear();
    return true;
}
