// clap-host with a plug-in, as a user starts it: in a home folder of its own whose settings put
// its audio and its MIDI input on one JACK server, and with its own copy of the plug-in, so that
// the controller settings file the plug-in keeps beside itself is the run's own too.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tests/xwindow/BackgroundRun.h"

class ClapHostRun {
public:
    ClapHostRun(const std::filesystem::path& host, const std::filesystem::path& plugin,
                const std::string& jackServer);

    bool started() const { return run && run->started(); }
    // The exit code once it has ended; none when it still runs after limit (then it is killed).
    std::optional<int> wait(std::chrono::milliseconds limit) { return run->wait(limit); }
    // What it printed on both outputs.
    std::string log() const;

private:
    ScratchFolder home;
    std::unique_ptr<BackgroundRun> run;
};
