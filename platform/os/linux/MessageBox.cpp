// A Linux host's process has no place for a modal box: the message becomes one line on stderr.
#include "platform/os/MessageBox.h"

#include <cstdio>

void showMessageBox(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}
