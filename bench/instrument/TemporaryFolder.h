// A fresh folder under the system's temporary one, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class TemporaryFolder {
public:
    // None with why in error when no folder can be made there.
    static std::optional<TemporaryFolder> create(const std::string& prefix, std::string& error);
    ~TemporaryFolder();

    TemporaryFolder(TemporaryFolder&& other) noexcept : folder(std::move(other.folder)) {
        other.folder.clear();
    }
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    explicit TemporaryFolder(std::filesystem::path made) : folder(std::move(made)) {}

    std::filesystem::path folder;
};
