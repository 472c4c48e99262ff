// The first check on a file named on the command line: it must exist and be a regular file.
#pragma once

#include <string>

// False with "PATH: no such file" or "PATH: not a regular file" in error.
bool checkInputFile(const std::string& path, std::string& error);
