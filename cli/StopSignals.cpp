// The handler only records the signal: whoever polls received() does the stopping.
#include "cli/StopSignals.h"

#include <signal.h>

#include <array>

namespace {

// Records the last of three signals in a flag the main code polls; the previous handlers, kept at
// matching indices, return on destruction.
constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t caught = 0;
std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void record(int signal) { caught = signal; }

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal arriving during the loop is kept.
    caught = 0;
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int StopSignals::received() { return caught; }
