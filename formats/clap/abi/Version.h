// Our declarations of the CLAP interface, Linux x86-64 and Windows x64: the version record and the
// compatibility rule. Every function of the interface is a plain C function; x64 Windows has one
// calling convention, so none is spelled out.
#pragma once

#include <cstdint>

struct clap_version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
using clap_version_t = clap_version;

// The version we wrote against.
inline constexpr clap_version_t CLAP_VERSION = {1, 2, 10};

// 0.x was the development series; every 1.x is compatible.
constexpr bool clap_version_is_compatible(clap_version_t version) { return version.major >= 1; }

using clap_id = std::uint32_t;
inline constexpr clap_id CLAP_INVALID_ID = 0xFFFFFFFFu;
inline constexpr std::uint32_t CLAP_NAME_SIZE = 256;
inline constexpr std::uint32_t CLAP_PATH_SIZE = 1024;

static_assert(sizeof(clap_version_t) == 12 && alignof(clap_version_t) == 4);
