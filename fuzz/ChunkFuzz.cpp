// Hostile chunks: whatever the bytes, setChunk never reads past the size it is given, never
// crashes, and leaves every parameter a finite value in 0..1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Marlune.h"

namespace {
VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Marlune* synth = new Marlune(host);
    if (size == 0) return 0;
    // An exact-size copy, so the sanitizer sees any read past the given size.
    std::vector<std::uint8_t> chunk(data + 1, data + size);
    synth->setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), (data[0] & 1) != 0);
    for (int i = 0; i < kParamCount; ++i) {
        const float v = synth->getParameter(i);
        if (!(v >= 0.0f && v <= 1.0f)) std::abort();
    }
    return 0;
}
