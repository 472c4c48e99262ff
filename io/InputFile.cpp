// Checking a file named on the command line before reading it.
#include "io/InputFile.h"

#include <filesystem>

bool checkInputFile(const std::string& path, std::string& error) {
    std::error_code status;
    if (!std::filesystem::exists(path, status)) {
        error = path + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(path, status)) {
        error = path + ": not a regular file";
        return false;
    }
    return true;
}
