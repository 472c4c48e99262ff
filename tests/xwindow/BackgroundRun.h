// A program started in the background, its output going to files, to be stopped and waited for
// while the test goes on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

class BackgroundRun {
public:
    // Starts the program (a path) with these arguments; standard input is empty.
    BackgroundRun(const std::string& program, const std::vector<std::string>& arguments);
    // Kills it when it still runs.
    ~BackgroundRun();

    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool started() const { return child > 0; }
    void signal(int number);
    // The exit code once it has exited, 128 + the signal that ended it; none when it still runs
    // after limit (then it is killed).
    std::optional<int> wait(std::chrono::milliseconds limit);

    std::string out() const;
    std::string err() const;

private:
    ScratchFolder folder;
    pid_t child = -1;
};
