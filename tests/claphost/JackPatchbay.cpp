// Port names are "client:port"; the client is what comes before the first colon.
#include "tests/claphost/JackPatchbay.h"

#include <algorithm>
#include <thread>

#include "tests/play/JackServer.h"

// Finds another program's JACK ports by leaving out those of known clients, and connects ports by
// their full names. waitForPorts polls portsOf until enough have appeared, as a client registers
// its ports in its own time.
JackPatchbay::JackPatchbay(const JackServer& server) : client(server.openClient("patchbay")) {}

JackPatchbay::~JackPatchbay() {
    if (client) jack_client_close(client);
}

std::vector<std::string> JackPatchbay::portsOf(const char* type, unsigned long direction,
                                               const std::vector<std::string>& otherClients) const {
    std::vector<std::string> found;
    // The client must not be null here; waitForPorts checks it before each call. The list may be
    // null when nothing matches.
    const char** names = jack_get_ports(client, nullptr, type, direction);
    for (const char** name = names; name && *name; ++name) {
        const std::string port = *name;
        // "system:playback_1" gives the owner "system".
        const std::string owner = port.substr(0, port.find(':'));
        if (std::find(otherClients.begin(), otherClients.end(), owner) == otherClients.end())
            found.push_back(port);
    }
    if (names) jack_free(names);
    // Sorting gives callers that pick ports by index a fixed order.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> JackPatchbay::waitForPorts(const char* type, unsigned long direction,
                                                    const std::vector<std::string>& otherClients,
                                                    std::size_t count,
                                                    std::chrono::seconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> found;
    while (client) {
        found = portsOf(type, direction, otherClients);
        // The deadline is checked after a look, so even a limit of zero looks once, and a late
        // return hands back what was found.
        if (found.size() >= count || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return found;
}

bool JackPatchbay::connect(const std::string& source, const std::string& destination) const {
    // JACK answers nonzero for two ports that are already connected, so that gives false too.
    return client && jack_connect(client, source.c_str(), destination.c_str()) == 0;
}
