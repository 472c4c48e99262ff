// xdotool through the shell, so the tests write its command lines as a user types them.
#include "tests/xwindow/Xdotool.h"

#include <sys/wait.h>

#include <cstdlib>

bool xdotool(const std::string& arguments) {
    const int status = std::system(("xdotool " + arguments + " </dev/null").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
