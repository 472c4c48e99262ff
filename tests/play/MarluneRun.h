// A marlune command started in the background as a user starts it, with an environment of the
// test's (its JACK server, a configuration folder of its own), under a hard time limit.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/xwindow/BackgroundRun.h"

class MarluneRun {
public:
    static constexpr auto kPatience = std::chrono::seconds(20);

    // program is the marlune binary; environment NAME=VALUE words; arguments start with the
    // command ("play").
    MarluneRun(const std::string& program, const std::vector<std::string>& environment,
               const std::vector<std::string>& arguments);

    bool started() const { return run.started(); }
    // Until standard output holds text; false when it does not within kPatience.
    bool waitForOutput(const std::string& text);
    void signal(int number) { run.signal(number); }
    // The exit code; none when it did not end within kPatience.
    std::optional<int> wait() { return run.wait(kPatience); }

    std::string out() const { return run.out(); }
    std::string err() const { return run.err(); }

private:
    BackgroundRun run;
};

// The environment of a run on this server, keeping its state in configFolder.
std::vector<std::string> playEnvironment(const std::string& server,
                                         const std::string& configFolder);
