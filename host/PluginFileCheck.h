// The checks made of a plug-in binary before the system loads it, so that each failure reads
// plainly: it is there, it is a file, and it starts with the header of its system's format.
#pragma once

#include <string>
#include <string_view>

// False with a reason in error ("PATH: no such file", "PATH: not a regular file", or
// "PATH: " + notBinary when the first bytes are not magic).
bool checkPluginFile(const std::string& path, std::string_view magic, const char* notBinary,
                     std::string& error);
