// The keys of one chunk that name no parameter, told in a single "NotFound" message once the
// chunk is read: each message is a modal box on Windows, and a damaged chunk of a thousand
// entries would otherwise stop a host's session load a thousand times.
#pragma once

#include <cstddef>
#include <string_view>

class UnknownKeys {
public:
    void add(std::string_view key);
    // The first key alone, or followed by " (and N more)"; no message when no key was added.
    void report() const;

private:
    // Keys are cut to the 283 characters the chunk reader has always kept. A name has at most 31,
    // so a longer key names no parameter either way: only its message is cut.
    static constexpr std::size_t kMaxKeyLength = 283;

    char first[kMaxKeyLength + 1] = {};
    std::size_t count = 0;
};
