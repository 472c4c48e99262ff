// Scratch folders under the system's temporary folder.
#include "tests/support/ScratchFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marlune-host-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the name of the folder it
    // made, and each instance gets its own.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
    folder = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::filesystem::path ScratchFolder::write(const std::string& name,
                                           const std::string& bytes) const {
    const std::filesystem::path file = folder / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::filesystem::path ScratchFolder::write(const std::string& name,
                                           const std::vector<unsigned char>& bytes) const {
    return write(name, std::string(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> ScratchFolder::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A stream that did not open equals the end iterator at once, which gives the empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting lets tests compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
}
