// SIGINT, SIGTERM and SIGHUP caught while an object of this class lives, so that a render ends
// between two blocks and removes its temporary file instead of dying in the middle of one.
#pragma once

class StopSignals {
public:
    StopSignals();
    // Puts the previous handlers back.
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught since construction, or 0.
    static int received();
};
