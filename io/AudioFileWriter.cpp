// libsndfile writes into the temporary file's descriptor; the rename waits for sf_close.
#include "io/AudioFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// sf_close answers only for the descriptor: a write that fails while it completes the file (the
// last FLAC frames, the header) is lost, and a cut-off file would be renamed into place. So the
// bytes go through these calls, which keep the error of a failed write for the libsndfile call
// that made it; libsndfile calls them on the caller's thread.
thread_local int failedWrite = 0;

// The pointer is the descriptor number itself and points to no object: create casts the int
// through intptr_t and this reverses it, so no context has to be kept alive for libsndfile.
int descriptorOf(void* user) { return static_cast<int>(reinterpret_cast<std::intptr_t>(user)); }

// A length that cannot be determined is reported as -1.
sf_count_t fileLength(void* user) {
    struct stat status {};
    return fstat(descriptorOf(user), &status) == 0 ? status.st_size : -1;
}

sf_count_t seekFile(sf_count_t offset, int whence, void* user) {
    return lseek(descriptorOf(user), offset, whence);
}

// Collects short reads until count bytes are there. At the end of the file or on an error it
// returns what it has, and a smaller number tells libsndfile so.
sf_count_t readFile(void* data, sf_count_t count, void* user) {
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptorOf(user), static_cast<char*>(data) + done,
                                   static_cast<std::size_t>(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}

// A result below count means failure, with the cause left in failedWrite for the function that
// called libsndfile.
sf_count_t writeFile(const void* data, sf_count_t count, void* user) {
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t written = ::write(descriptorOf(user), static_cast<const char*>(data) + done,
                                        static_cast<std::size_t>(count - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // The first error is kept, since later writes may fail for a different reason. A write
            // of 0 bytes sets no errno, so EIO takes its place.
            if (failedWrite == 0) failedWrite = written < 0 ? errno : EIO;
            break;
        }
        done += written;
    }
    return done;
}

// Moving by 0 from the current position returns the position without changing it.
sf_count_t tellFile(void* user) { return lseek(descriptorOf(user), 0, SEEK_CUR); }

// The initializers are positional and have to follow the member order of SF_VIRTUAL_IO: length,
// seek, read, write, tell.
SF_VIRTUAL_IO descriptorIo = {fileLength, seekFile, readFile, writeFile, tellFile};

// The system's reason when a write failed, libsndfile's otherwise.
std::string reason(const char* sndfileReason) {
    return failedWrite != 0 ? std::strerror(failedWrite) : sndfileReason;
}

// The extension includes its dot and is in lower case, because create compares it with a lowered
// extension as a whole.
struct FileFormat {
    const char* extension;
    int format;
};

const FileFormat kFormats[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    {".w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
    {".rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT},
    {".caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},
    {".au", SF_FORMAT_AU | SF_FORMAT_FLOAT},
    {".aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {".oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {".opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

// Gives ".wav, .w64, ..." in table order for the error message, so a format added to the table
// shows up there too.
std::string extensions() {
    std::string list;
    for (const FileFormat& format : kFormats)
        list += (list.empty() ? "" : ", ") + std::string(format.extension);
    return list;
}

}  // namespace

// The extension alone chooses the format. Both the extension and the combination of channels and
// rate are checked before the partial file is created, so a request that cannot be met creates no
// file.
std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::string& path, int rate,
                                                         int channels, std::string& error) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lets "TAKE.WAV" match ".wav". The unsigned char parameter matters because tolower is
    // undefined for negative values, which bytes outside ASCII may have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto known = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [&](const FileFormat& f) { return extension == f.extension; });
    if (known == std::end(kFormats)) {
        error = path + ": the extension names no audio format known here (" + extensions() + ")";
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = known->format;
    if (!sf_format_check(&info)) {
        error = path + ": " + extension.substr(1) + " files cannot hold " +
                std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return nullptr;
    }

    std::optional<PartialFile> file = PartialFile::create(path, error);
    if (!file) return nullptr;
    // Cleared so that an error left on this thread by an earlier file is not reported for this
    // one.
    failedWrite = 0;
    SNDFILE* sound = sf_open_virtual(
        &descriptorIo, SFM_WRITE, &info,
        reinterpret_cast<void*>(static_cast<std::intptr_t>(file->descriptor())));
    if (!sound) {
        error = path + ": cannot be written: " + reason(sf_strerror(nullptr));
        return nullptr;
    }
    // Integer formats clip what lies beyond full scale instead of wrapping it around.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // From here on the writer owns the libsndfile handle and has to close it.
    return std::unique_ptr<AudioFileWriter>(new AudioFileWriter(std::move(*file), sound, channels));
}

AudioFileWriter::AudioFileWriter(PartialFile partialFile, SNDFILE* sndfile, int channels)
    : file(std::move(partialFile)), sound(sndfile), channelCount(channels) {}

// Closes the handle of a writer that was never committed; after commit the pointer is null. This
// body runs before the members are destroyed, so the last writes of sf_close happen while file
// still exists.
AudioFileWriter::~AudioFileWriter() {
    if (sound) sf_close(sound);
}

// Takes one array per channel, each with at least frames samples, and interleaves them: with two
// channels, frame 3 lands at positions 6 and 7. The buffer is a member, so its memory is reused
// from call to call.
bool AudioFileWriter::write(const float* const* channels, int frames, std::string& error) {
    const auto count = static_cast<std::size_t>(channelCount);
    interleaved.resize(static_cast<std::size_t>(frames) * count);
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(frames); ++frame)
        for (std::size_t channel = 0; channel < count; ++channel)
            interleaved[frame * count + channel] = channels[channel][frame];
    failedWrite = 0;
    if (sf_writef_float(sound, interleaved.data(), frames) != frames) {
        error = "cannot write " + file.target() + ": " + reason(sf_strerror(sound));
        return false;
    }
    return true;
}

// Ends the writer: the handle is gone afterwards even if this fails, so neither write nor commit
// may follow.
bool AudioFileWriter::commit(std::string& error) {
    failedWrite = 0;
    const int closed = sf_close(sound);
    // sf_close frees the handle whatever it returns, so the pointer is cleared before the result
    // is examined; otherwise the destructor would close it a second time.
    sound = nullptr;
    if (closed != 0 || failedWrite != 0) {
        error = "cannot write " + file.target() + ": " + reason(sf_error_number(closed));
        return false;
    }
    return file.commit(error);
}
