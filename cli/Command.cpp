// The one way a command reports an error.
#include "cli/Command.h"

#include <iostream>

int fail(const std::string& message) {
    std::cerr << "marlune: " << message << '\n';
    return 1;
}
