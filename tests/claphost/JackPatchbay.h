// A client of the test's own that looks through a JACK server's ports and connects them, as a
// user's patchbay does.
#pragma once

#include <jack/jack.h>

#include <chrono>
#include <string>
#include <vector>

class JackServer;

class JackPatchbay {
public:
    explicit JackPatchbay(const JackServer& server);
    ~JackPatchbay();

    JackPatchbay(const JackPatchbay&) = delete;
    JackPatchbay& operator=(const JackPatchbay&) = delete;

    bool ready() const { return client != nullptr; }
    // The ports of this type and direction (JackPortIsOutput or JackPortIsInput) of clients other
    // than these, once there are count of them; what there is when they do not come in time.
    std::vector<std::string> waitForPorts(const char* type, unsigned long direction,
                                          const std::vector<std::string>& otherClients,
                                          std::size_t count, std::chrono::seconds limit) const;
    bool connect(const std::string& source, const std::string& destination) const;

private:
    std::vector<std::string> portsOf(const char* type, unsigned long direction,
                                     const std::vector<std::string>& otherClients) const;

    jack_client_t* client = nullptr;
};
