// Hostile modulator files: any bytes as the render's --input, read at two render rates. The
// reader refuses or answers two equal-length channels of finite samples, as long as the file
// decodes, resampled to the render's rate.
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/AudioFileReader.h"

namespace {

// Longer files are real material, not faults: they only slow the run down.
constexpr sf_count_t kMaxFrames = 1 << 15;
constexpr double kMaxResampledFrames = 1 << 17;

// Memory-backed when the machine has it: every input is written to a file.
std::string scratchRoot() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

struct Scratch {
    std::string folder, file;
    Scratch() {
        std::string pattern = scratchRoot() + "/audio_input_fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        file = folder + "/input";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) std::abort();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    close(fd);
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "audio_input_fuzz: %s\n", what);
        std::abort();
    }
}

// libsndfile reading from the input's bytes, to learn what the file says before the reader runs.
struct Memory {
    const std::uint8_t* data;
    sf_count_t size, position;
};

sf_count_t memoryLength(void* user) { return static_cast<Memory*>(user)->size; }
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->size;
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    m->position = target;
    return target;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* m = static_cast<Memory*>(user);
    const sf_count_t left = m->position < m->size ? m->size - m->position : 0;
    if (count > left) count = left;
    if (count > 0) std::memcpy(out, m->data + m->position, static_cast<std::size_t>(count));
    m->position += count;
    return count;
}
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<Memory*>(user)->position; }

// The announced format and how many frames really decode, counting up to kMaxFrames + 1; false
// when libsndfile refuses the bytes.
bool announced(const std::uint8_t* data, std::size_t size, SF_INFO& info, sf_count_t& decodable) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    Memory memory{data, static_cast<sf_count_t>(size), 0};
    info = {};
    decodable = 0;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) return false;
    if (info.channels > 0 && info.channels <= 1024) {
        std::vector<float> block(static_cast<std::size_t>(info.channels) * 1024);
        while (decodable <= kMaxFrames) {
            const sf_count_t got = sf_readf_float(file, block.data(), 1024);
            if (got <= 0) break;
            decodable += got;
        }
    }
    sf_close(file);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    if (size > 1 << 15) return 0;
    SF_INFO info;
    sf_count_t decodable;
    const bool opens = announced(data, size, info, decodable);
    // A long file costs time and proves nothing. One that only announces a long length, with
    // few frames behind it, goes through: trusting the header is the reader's fault to find.
    if (opens && decodable > kMaxFrames) return 0;
    writeFile(scratch.file, data, size);
    for (const int rate : {44100, 48000}) {
        // The converter's own range of ratios: outside it the reader must refuse, and cheaply.
        const double ratio = opens && info.samplerate > 0 ? double(rate) / info.samplerate : 1;
        const bool convertible = ratio >= 1.0 / 256 && ratio <= 256;
        if (convertible && static_cast<double>(decodable) * ratio > kMaxResampledFrames) continue;
        std::string error;
        const auto audio = AudioFileReader::read(scratch.file, rate, error);
        if (!audio) {
            check(!error.empty(), "refused without a reason");
            continue;
        }
        check(opens, "read a file libsndfile refuses");
        const auto& [left, right] = audio->channels;
        check(left.size() == right.size(), "channels of unequal length");
        const auto frames = static_cast<std::size_t>(decodable);
        const std::size_t expected = info.samplerate == rate || frames == 0
                                         ? frames
                                         : static_cast<std::size_t>(std::llround(frames * ratio));
        check(left.size() == expected, "not the file's length at the render's rate");
        for (std::size_t i = 0; i < left.size(); ++i) {
            check(std::isfinite(left[i]) && std::isfinite(right[i]), "a sample is not finite");
        }
    }
    return 0;
}
