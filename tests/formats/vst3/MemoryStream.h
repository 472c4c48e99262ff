// A host's byte stream in memory, as the state calls get it: reads answer success however few
// bytes are left, as hosts' streams do, and may be held to a few bytes a call.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/vst3/ComObject.h"
#include "formats/vst3/interfaces/Stream.h"

class MemoryStream : public vst3::ComObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> contents) : bytes(std::move(contents)) {}

    vst3::tresult PLUGIN_API read(void* buffer, vst3::int32 numBytes,
                                  vst3::int32* numBytesRead) override;
    vst3::tresult PLUGIN_API write(void* buffer, vst3::int32 numBytes,
                                   vst3::int32* numBytesWritten) override;
    vst3::tresult PLUGIN_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult PLUGIN_API tell(vst3::int64* pos) override;

    void rewind() { position = 0; }
    // At most this many bytes each read and write; 0 for as many as asked.
    void limitEachCall(vst3::int32 bytesPerCall) { limit = bytesPerCall; }
    const std::vector<std::uint8_t>& contents() const { return bytes; }

private:
    vst3::int32 allowed(vst3::int32 numBytes) const;

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    vst3::int32 limit = 0;
};
