// The basic types of the VST3 binary interface as this plug-in speaks it on Linux x86-64 and
// Windows x64: result codes, 16-byte identifiers and FUnknown, the root of every interface.
// Declared here from the interface's published layout; every struct is natural C alignment.
#pragma once

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using CString = const char8*;
using String128 = TChar[128];
using TUID = char[16];

// Success is 0 for both "ok" and "true"; Windows speaks COM's HRESULTs, Linux small numbers.
#ifdef _WIN32
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// An interface or class identifier, written as four 32-bit words and laid out per system: big
// endian throughout on Linux; on Windows the first word and the two halves of the second little
// endian, as a GUID is in memory.
struct Uid {
    char bytes[16];
};

constexpr Uid makeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    Uid id{};
    const auto byte = [](uint32 word, int shift) {
        return static_cast<char>(word >> shift & 0xFF);
    };
#ifdef _WIN32
    const int first[8] = {0, 8, 16, 24, 16, 24, 0, 8};
    for (int i = 0; i < 4; ++i) id.bytes[i] = byte(l1, first[i]);
    for (int i = 4; i < 8; ++i) id.bytes[i] = byte(l2, first[i]);
#else
    for (int i = 0; i < 4; ++i) id.bytes[i] = byte(l1, 24 - 8 * i);
    for (int i = 0; i < 4; ++i) id.bytes[4 + i] = byte(l2, 24 - 8 * i);
#endif
    for (int i = 0; i < 4; ++i) {
        id.bytes[8 + i] = byte(l3, 24 - 8 * i);
        id.bytes[12 + i] = byte(l4, 24 - 8 * i);
    }
    return id;
}

inline bool sameUid(const char* bytes, const Uid& id) {
    return bytes && std::memcmp(bytes, id.bytes, sizeof id.bytes) == 0;
}

class FUnknown {
public:
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;
};

}  // namespace vst3
