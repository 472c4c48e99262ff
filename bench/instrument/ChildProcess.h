// Another program run to its end, with the CPU time it took and, when asked, what it printed.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
    bool started = false;     // false when the program could not be run at all, with why in error
    int exitCode = -1;        // -1 when a signal ended it
    double cpuSeconds = 0.0;  // user and system time of the child and everything it waited for
    std::string output;       // its standard output, when captured
    std::string error;
};

enum class ChildOutput {
    Capture,         // standard output read into ChildRun::output; standard error left as ours
    CaptureQuietly,  // standard output read, standard error to /dev/null
    Discard,         // both to /dev/null
};

// Looks the program (arguments[0]) up in PATH unless it names a path; standard input is empty.
ChildRun runChild(const std::vector<std::string>& arguments, ChildOutput output);
