// Linux has no profile API: this reads and rewrites the text itself, with the rules of the
// Windows calls where the settings file depends on them.
#include "platform/os/PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII only: the outcome must not depend on the host's locale.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != npos; }

// "[name]" with the name up to the line's last ']'; a '[' line without one is no header.
bool sectionHeader(std::string_view line, std::string_view& name) {
    if (line.empty() || line.front() != '[') return false;
    const std::size_t close = line.rfind(']');
    if (close == npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

// Where a key stands in a file's text. Only the first section of the name counts, and in it
// only the first line of the key, as with the Windows calls.
struct Entry {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t lineBegin = 0;   // the key's line
    std::size_t lineEnd = 0;     // where its line break starts
    std::string_view keyName;    // as spelled in the file
    std::string_view value;      // trimmed
    std::size_t sectionEnd = 0;  // just past the section's last non-blank line and its break
};

Entry findEntry(std::string_view text, std::string_view section, std::string_view key) {
    Entry entry;
    bool inSection = false;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t next = newline == npos ? text.size() : newline + 1;
        std::size_t end = newline == npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r') --end;
        const std::string_view line = trim(text.substr(begin, end - begin));
        std::string_view name;
        if (sectionHeader(line, name)) {
            if (inSection) return entry;
            inSection = sameIgnoringCase(name, section);
            if (inSection) {
                entry.sectionFound = true;
                entry.sectionEnd = next;
            }
        } else if (inSection && !line.empty()) {
            entry.sectionEnd = next;
            const std::size_t equals = line.find('=');
            if (equals != npos && sameIgnoringCase(trim(line.substr(0, equals)), key)) {
                entry.keyFound = true;
                entry.lineBegin = begin;
                entry.lineEnd = end;
                entry.keyName = trim(line.substr(0, equals));
                entry.value = trim(line.substr(equals + 1));
                return entry;
            }
        }
        begin = next;
    }
    return entry;
}

// Optional sign and decimal digits, stopping at anything else. The digits add up modulo 2^32
// and the result is taken as a signed 32-bit value, as the Windows call returns it.
// Leading whitespace needs no skipping: values come trimmed.
int parseInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) magnitude = 0u - magnitude;
    return static_cast<std::int32_t>(magnitude);
}

struct FileContents {
    std::string text;
    bool exists = false;
    mode_t mode = 0;
};

// A missing file reads as empty; any other failure, a folder in its place for one, is false.
bool readFile(const char* path, FileContents& file) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat status {};
    bool ok = fstat(fd, &status) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) ok = false;
        else file.text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    file.exists = ok;
    file.mode = status.st_mode & 07777;
    return ok;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so readers and a
// crash see either the old file or the new one. The name of the temporary file is unique per
// process and call, so instances destroyed at the same time do not share one.
bool replaceFile(const std::string& path, std::string_view text, const FileContents& old) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary =
            path + ".~" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        // 0666 lets the umask decide for a new file; a replaced one keeps its own mode.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        bool ok = writeAll(fd, text) && (!old.exists || fchmod(fd, old.mode) == 0);
        ok = close(fd) == 0 && ok;
        if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
        unlink(temporary.c_str());
        return false;
    }
    return false;
}

// A file written on Windows keeps its CRLF; a new one gets the system's LF.
std::string_view lineBreakOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    return newline != npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool lastLineIsBlank(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    const std::size_t newline = text.rfind('\n');
    return trim(newline == npos ? text : text.substr(newline + 1)).empty();
}

std::string withKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value) {
    const std::string_view lineBreak = lineBreakOf(text);
    const Entry entry = findEntry(text, section, key);
    std::string result;
    if (entry.keyFound) {
        result.append(text.substr(0, entry.lineBegin));
        result.append(entry.keyName).append("=").append(value);
        result.append(text.substr(entry.lineEnd));
        return result;
    }
    if (entry.sectionFound) {
        result.append(text.substr(0, entry.sectionEnd));
        if (result.back() != '\n') result.append(lineBreak);
        result.append(key).append("=").append(value).append(lineBreak);
        result.append(text.substr(entry.sectionEnd));
        return result;
    }
    result.append(text);
    if (!result.empty()) {
        if (result.back() != '\n') result.append(lineBreak);
        if (!lastLineIsBlank(result)) result.append(lineBreak);
    }
    result.append("[").append(section).append("]").append(lineBreak);
    result.append(key).append("=").append(value).append(lineBreak);
    return result;
}

}  // namespace

int getPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const char* path) {
    if (!section || !key || !path || !*path) return defaultValue;
    try {
        FileContents file;
        if (!readFile(path, file) || !file.exists) return defaultValue;
        const Entry entry = findEntry(file.text, section, key);
        return entry.keyFound ? parseInt(entry.value) : defaultValue;
    } catch (const std::exception&) {  // a file too large to hold
        return defaultValue;
    }
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* path) {
    if (!section || !key || !value || !path || !*path || !*key) return false;
    const std::string_view keyText = key;
    if (hasLineBreak(section) || hasLineBreak(keyText) || hasLineBreak(value) ||
        keyText.find('=') != npos) {
        return false;
    }
    try {
        FileContents file;
        if (!readFile(path, file)) return false;
        const std::string updated = withKey(file.text, section, keyText, value);
        // Refuse what the reader would not find again: spaces around the section or the key,
        // a key that reads as a section header.
        const Entry written = findEntry(updated, section, keyText);
        if (!written.keyFound || written.value != trim(value)) return false;
        if (file.exists && updated == file.text) return true;
        return replaceFile(path, updated, file);
    } catch (const std::exception&) {
        return false;
    }
}
