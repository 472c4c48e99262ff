// The checks of a plug-in binary before it is loaded.
#include "host/PluginFileCheck.h"

#include <fstream>
#include <vector>

#include "io/InputFile.h"

namespace {

// Lets checkInputFile refuse the path first, then compares the leading bytes with the expected
// magic; the first failure leaves its reason in error.
bool startsWith(const std::string& path, std::string_view magic) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes(magic.size());
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than magic fails the read and so does not match.
    return file && std::string_view(bytes.data(), bytes.size()) == magic;
}

}  // namespace

bool checkPluginFile(const std::string& path, std::string_view magic, const char* notBinary,
                     std::string& error) {
    if (!checkInputFile(path, error)) return false;
    if (!startsWith(path, magic)) {
        error = path + ": " + notBinary;
        return false;
    }
    return true;
}
