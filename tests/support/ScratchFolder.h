// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    // Writes a file of these bytes in the folder and answers its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    std::filesystem::path write(const std::string& name,
                                const std::vector<unsigned char>& bytes) const;
    // The whole file; empty when there is none.
    static std::vector<unsigned char> read(const std::filesystem::path& file);
    // The names of the entries in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path folder;
};
