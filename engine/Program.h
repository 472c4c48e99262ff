// One program: a normalized value per parameter, in table order, and a name.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class Program {
public:
    static constexpr int kNameSize = 24;  // 23 characters and the terminator

    // A new program holds the table defaults and the name "None".
    Program();

    void setName(const char* text);  // cut to 23 characters

    // A MIDI controller stores into the current program on the audio thread while the host may
    // save chunks on another: each value is one atomic 32-bit float.
    std::unique_ptr<std::atomic<float>[]> values;
    std::int32_t valueCount;
    char programName[kNameSize];
};
