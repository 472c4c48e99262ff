// Carriage returns redraw the line in place; nothing of it reaches a file or a pipe.
#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

// Turns progress in seconds into a line of text, remembers the last one drawn, and writes to the
// terminal just when it differs.
constexpr int kWidth = 30;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream) : out(stream), enabled(isatty(fileno(stream)) == 1) {}

void ProgressBar::update(double doneSeconds, double totalSeconds) {
    if (!enabled) return;
    // A total of 0 counts as finished, which also avoids dividing by it.
    const double fraction =
        totalSeconds > 0 ? std::clamp(doneSeconds / totalSeconds, 0.0, 1.0) : 1.0;
    // Rounds down, so the bar is full at 1.0 and not before: 0.99 gives 29 of 30.
    const int filled = static_cast<int>(fraction * kWidth);
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), "] %3d%%  %.1f s of %.1f s",
                  static_cast<int>(fraction * 100), doneSeconds, totalSeconds);
    const std::string text = "rendering [" + std::string(static_cast<std::size_t>(filled), '#') +
                             std::string(static_cast<std::size_t>(kWidth - filled), '.') + numbers;
    if (text == drawn) return;
    drawn = text;
    // The erase code removes what is left of a longer earlier line; the flush is needed because no
    // newline ends the text.
    std::fputs(("\r" + text + "\033[K").c_str(), out);
    std::fflush(out);
}

void ProgressBar::clear() {
    if (!enabled || drawn.empty()) return;
    std::fputs("\r\033[K", out);
    std::fflush(out);
    drawn.clear();
}
