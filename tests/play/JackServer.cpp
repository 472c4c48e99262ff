// jackd under a hard time limit, asked until it answers.
#include "tests/play/JackServer.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr auto kPatience = std::chrono::seconds(20);
// The longest a test keeps a server: the backstop if the test dies without stopping it.
constexpr const char* kServerLifetime = "300";
// How long the server waits on a client before it gives it up (its default is half a second): a
// client of a machine busy with other work can take longer to open and to answer a period. The
// server runs synchronously, so a period waits for every client rather than passing on silence
// where one is late: the dummy driver counts a period that ends after its time as an xrun, but
// loses none.
constexpr const char* kClientTimeoutMs = "10000";

void quiet(const char*) {}

std::string freshName() {
    static std::atomic<int> serial{0};
    return "marlune-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
}

}  // namespace

JackServer::JackServer() : serverName(freshName()) {
    // Asking before the server is up makes the library complain on the terminal.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    server = std::make_unique<BackgroundRun>(
        "/usr/bin/timeout",
        std::vector<std::string>{"-k", "5", kServerLifetime, "jackd", "-n", serverName, "-S", "-t",
                                 kClientTimeoutMs, "-d", "dummy", "-r", std::to_string(kRate),
                                 "-p", std::to_string(kPeriod)});
    if (!server->started()) return;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (jack_client_t* probe = openClient("probe")) {
            jack_client_close(probe);
            answering = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

JackServer::~JackServer() { stop(); }

bool JackServer::stop() {
    if (!server || !server->started()) return true;
    server->signal(SIGTERM);
    const bool ended = server->wait(kPatience).has_value();
    answering = false;
    return ended;
}

std::string JackServer::log() const { return server ? server->out() + server->err() : ""; }

jack_client_t* JackServer::openClient(const std::string& clientName) const {
    jack_status_t status{};
    return jack_client_open(clientName.c_str(),
                            static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                            &status, serverName.c_str());
}
