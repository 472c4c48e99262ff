// timeout passes SIGINT and SIGTERM on to the program, and env sets its environment alone.
#include "tests/play/MarluneRun.h"

#include <signal.h>

#include <thread>

namespace {

// The backstop for a run the test never stops.
constexpr const char* kRunLifetime = "300";

std::vector<std::string> commandLine(const std::string& program,
                                     const std::vector<std::string>& environment,
                                     const std::vector<std::string>& arguments) {
    // timeout ends the run with SIGTERM after 300 seconds and, if it is still there 5 seconds
    // later, with SIGKILL.
    std::vector<std::string> words{"-k", "5", kRunLifetime, "/usr/bin/env"};
    // env reads NAME=VALUE words up to the first word without an equals sign and runs that one, so
    // the environment must stand before the program and the arguments after it.
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

}  // namespace

MarluneRun::MarluneRun(const std::string& program, const std::vector<std::string>& environment,
                       const std::vector<std::string>& arguments)
    : run("/usr/bin/timeout", commandLine(program, environment, arguments)) {}

bool MarluneRun::waitForOutput(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The whole output so far is searched on every pass, so text printed before the call counts
    // too. The end of the program is not looked at: a run that died early still takes the full
    // kPatience to give false.
    while (run.out().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<std::string> playEnvironment(const std::string& server,
                                         const std::string& configFolder) {
    return {"JACK_DEFAULT_SERVER=" + server, "XDG_CONFIG_HOME=" + configFolder};
}
