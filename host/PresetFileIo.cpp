// A preset is read only up to the largest size a preset can have, and written only once encoded.
#include "host/PresetFileIo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "io/InputFile.h"
#include "io/PartialFile.h"

namespace {

// Moves presets between disk and memory in whole pieces. Reading goes through the input check and
// a size limit before any memory is allocated, then hands the bytes to PresetFile::decode. Writing
// calls PresetFile::encode first, so a preset that cannot be encoded leaves the disk untouched;
// the bytes then go to a PartialFile, which is committed only after this loop has seen the system
// accept all of them. The loop carries on after a short write and repeats a call that a signal
// interrupted.
bool writeAll(int descriptor, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The target is replaced only by a complete file, flushed to disk before the rename.
bool replaceFile(const std::string& path, const std::vector<unsigned char>& bytes,
                 std::string& error) {
    std::optional<PartialFile> file = PartialFile::create(path, error);
    if (!file) return false;
    if (!writeAll(file->descriptor(), bytes)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return file->commit(error);
}

}  // namespace

std::optional<PresetFile> readPresetFile(const std::string& path, std::string& error) {
    if (!checkInputFile(path, error)) return std::nullopt;
    std::error_code status;
    const std::uintmax_t size = std::filesystem::file_size(path, status);
    // This bounds the allocation below: the limit is 2147483647 + 8 = 2147483655 bytes.
    if (status || size > PresetFile::kMaxFileSize) {
        error = path + (status ? ": cannot be read" : ": too large to be a preset");
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A read that ends short sets the fail state, so a file that shrank after its size was taken
    // is refused here, as is one that did not open.
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::optional<PresetFile> preset = PresetFile::decode(bytes, error);
    if (!preset) error = path + ": " + error;
    return preset;
}

bool writePresetFile(const PresetFile& preset, const std::string& path, std::string& error) {
    const std::optional<std::vector<unsigned char>> bytes = preset.encode(error);
    if (!bytes) {
        error = path + ": " + error;
        return false;
    }
    return replaceFile(path, *bytes, error);
}
