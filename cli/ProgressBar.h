// A one-line progress bar, drawn only when its stream is a terminal.
#pragma once

#include <cstdio>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);

    // Redrawn only when the text changes, so a fast render does not flood the terminal.
    void update(double doneSeconds, double totalSeconds);
    // Leaves the line empty for what is written next.
    void clear();

private:
    std::FILE* out;
    bool enabled;
    std::string drawn;
};
