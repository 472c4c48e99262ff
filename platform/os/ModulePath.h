// The file name of the binary this code was linked into: the plug-in module, or the executable
// when the engine is linked into a program such as a test.
#pragma once

#include <string>

// The full path, or an empty text when the system cannot tell.
std::string moduleFileName();
