// The render's output file, in the format its extension names, written beside its target under a
// temporary name and renamed at the end: a render that fails or is interrupted leaves no half file.
#pragma once

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

#include "io/PartialFile.h"

class AudioFileWriter {
public:
    // .wav, .w64, .rf64, .caf, .au: 32-bit float; .aif, .aiff, .flac: 24-bit; .ogg, .oga: Vorbis;
    // .opus: Opus; .mp3: MPEG layer III. Null with a reason in error for another extension, a
    // missing folder, or a format that does not take this rate or channel count.
    static std::unique_ptr<AudioFileWriter> create(const std::string& path, int rate, int channels,
                                                   std::string& error);
    // Unless committed, the temporary file goes with it.
    ~AudioFileWriter();

    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // frames frames of each channel's samples.
    bool write(const float* const* channels, int frames, std::string& error);
    // Completes the file and puts it under its name.
    bool commit(std::string& error);

private:
    AudioFileWriter(PartialFile partialFile, SNDFILE* sndfile, int channels);

    PartialFile file;
    SNDFILE* sound;  // closed before the file is committed
    int channelCount;
    std::vector<float> interleaved;
};
