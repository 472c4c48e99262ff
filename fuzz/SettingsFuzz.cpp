// Hostile settings files: any bytes as Marlune.ini. Reading never crashes and never touches the
// file; a write that answers false leaves the file byte for byte as it was; one that answers true
// reads back, and leaves the other keys reading as before. The controller map built from the file
// writes it back in full, and reads back what it wrote.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MidiCcMap.h"
#include "engine/ParamDef.h"
#include "platform/os/PrivateProfile.h"

namespace {

// Memory-backed when the machine has it: every input is a few file writes and renames.
std::string scratchRoot() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

// One folder per process, so the writer's temporary files never meet another process's.
struct Scratch {
    std::string folder, original, copy;
    Scratch() {
        std::string pattern = scratchRoot() + "/settings_fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        original = folder + "/Marlune.ini";
        copy = folder + "/Copy.ini";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void writeFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n <= 0) std::abort();
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    close(fd);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// The arguments of the failing call, quoted with escapes, for the report.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        char escape[8];
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void checkWrite(bool ok, const char* what, std::string_view section, std::string_view key,
                std::string_view value) {
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s, writing section %s key %s value %s\n", what,
                     quoted(section).c_str(), quoted(key).c_str(), quoted(value).c_str());
        std::abort();
    }
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Cut at a NUL, since the interface takes C strings.
std::string cString(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

struct Names {
    std::string section, key, tailKey;
};

// Names picked out of the input itself, unchanged: the first "[...]" and the text before the
// first '=' after it, so the fuzzer can steer lookups at what the file holds.
Names namesFrom(std::string_view text) {
    Names names;
    const std::size_t open = text.find('[');
    const std::size_t close = open == text.npos ? text.npos : text.find(']', open);
    std::size_t from = 0;
    if (close != text.npos) {
        names.section = cString(text.substr(open + 1, close - open - 1));
        from = close + 1;
    }
    const std::size_t equals = text.find('=', from);
    if (equals != text.npos) {
        std::size_t lineStart = text.find_last_of('\n', equals);
        lineStart = lineStart == text.npos || lineStart < from ? from : lineStart + 1;
        names.key = cString(text.substr(lineStart, equals - lineStart));
    }
    // The last few bytes as a key of any shape: spaces, brackets, '=', line breaks.
    names.tailKey = cString(text.substr(text.size() - std::min<std::size_t>(text.size(), 8)));
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    if (size > 1 << 16) return 0;  // settings files are small; keep a run fast
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    writeFile(scratch.original, bytes);
    const Names names = namesFrom(bytes);

    // Reads, with the plug-in's names and the input's own.
    struct Probe {
        std::string section, key;
    };
    const std::vector<Probe> probes = {
        {"midicc", "Volume"}, {"MIDICC", "volume"}, {"midicc", "Cutoff"}, {"midicc", ""},
        {"", ""},             {names.section, names.key}, {names.section, names.tailKey},
        {"midicc", names.key}};
    std::vector<int> before;
    for (const Probe& p : probes) {
        before.push_back(getPrivateProfileInt(p.section.c_str(), p.key.c_str(), -12345,
                                              scratch.original.c_str()));
    }
    check(readFile(scratch.original) == bytes, "a read changed the file");

    // Writes on a copy: a plain one, and ones whose arguments come from the input.
    struct Write {
        std::string section, key, value;
    };
    const std::vector<Write> writes = {{"midicc", "Volume", "42"},
                                       {names.section, names.key, "-7"},
                                       {names.section, names.tailKey, "123"},
                                       {"midicc", names.tailKey, "9"},
                                       {names.section, "Pan", names.tailKey}};
    for (const Write& w : writes) {
        writeFile(scratch.copy, bytes);
        const bool ok = writePrivateProfileString(w.section.c_str(), w.key.c_str(),
                                                  w.value.c_str(), scratch.copy.c_str());
        const std::string after = readFile(scratch.copy);
        // Whatever the outcome, no temporary file is left beside the target.
        const auto entries = std::distance(std::filesystem::directory_iterator(scratch.folder),
                                           std::filesystem::directory_iterator());
        checkWrite(entries == 2, "a write left a file behind", w.section, w.key, w.value);
        if (!ok) {
            checkWrite(after == bytes, "a failed write changed the file", w.section, w.key,
                       w.value);
            continue;
        }
        // A short value of digits and signs reads as atoi reads it.
        const int expected = std::atoi(w.value.c_str());
        const bool plainValue = !w.value.empty() && w.value.find_first_not_of("-0123456789") ==
                                                        std::string::npos &&
                                w.value.size() < 9;
        if (plainValue) {
            checkWrite(getPrivateProfileInt(w.section.c_str(), w.key.c_str(), -12345,
                                            scratch.copy.c_str()) == expected,
                       "a written key does not read back", w.section, w.key, w.value);
        }
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const Probe& p = probes[i];
            if (sameIgnoringCase(p.section, w.section) && sameIgnoringCase(p.key, w.key)) continue;
            checkWrite(getPrivateProfileInt(p.section.c_str(), p.key.c_str(), -12345,
                                            scratch.copy.c_str()) == before[i],
                       "a write changed what another key reads", w.section, w.key, w.value);
        }
    }

    // The plug-in's own use: the map reads the file, and on destruction writes every parameter.
    writeFile(scratch.copy, bytes);
    std::array<int, kParamCount> controllers{};
    {
        MidiCcMap map(kParamCount, kParamTable, scratch.copy.c_str());
        for (int i = 0; i < kParamCount; ++i) controllers[i] = map.controllerOf(i);
        for (int cc = 0; cc < 256; ++cc) {
            map.forEachParamOf(cc, [](int param) {
                check(param >= 0 && param < kParamCount, "a controller moves no parameter");
            });
        }
    }
    for (int i = 0; i < kParamCount; ++i) {
        check(getPrivateProfileInt("midicc", kParamTable[i].name, -12345, scratch.copy.c_str()) ==
                  controllers[i],
              "the map's file does not read back");
    }
    return 0;
}
