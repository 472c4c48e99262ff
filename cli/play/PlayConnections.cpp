// Sources and destinations by their full names, as jack_connect takes them.
#include "cli/play/PlayConnections.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <set>

namespace {

// The physical ports of this type and direction, in the server's order.
std::vector<std::string> physicalPorts(jack_client_t* client, const char* type,
                                       unsigned long direction) {
    // jack_get_ports gives null when nothing matches, otherwise an array that ends in a null
    // pointer and has to go back through jack_free. The names are copied into strings, so the
    // result outlives it.
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, nullptr, type, JackPortIsPhysical | direction);
    if (!ports) return names;
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(ports);
    return names;
}

// Remembers the names already reported as missing, so one Connector has to serve all connections
// of a call for each missing port to be reported just once.
class Connector {
public:
    Connector(jack_client_t* jack, std::ostream& out) : client(jack), messages(out) {}

    // other is the end that is not ours: source or destination.
    void connect(const std::string& source, const std::string& destination,
                 const std::string& other) {
        if (!jack_port_by_name(client, other.c_str())) {
            // Said once, also of a port that was to feed both inputs.
            if (missing.insert(other).second)
                messages << "marlune: there is no JACK port \"" << other
                         << "\" (jack_lsp lists them): playing on without it" << std::endl;
            return;
        }
        const int result = jack_connect(client, source.c_str(), destination.c_str());
        // EEXIST means the two ports were connected already, which is the result wanted, so it
        // passes without a message.
        if (result != 0 && result != EEXIST)
            messages << "marlune: cannot connect " << source << " to " << destination
                     << ": playing on without it" << std::endl;
    }

private:
    jack_client_t* client;
    std::ostream& messages;
    std::set<std::string> missing;
};

}  // namespace

void connectPorts(const JackClient& client, const PlayConnections& connections,
                  std::ostream& messages) {
    jack_client_t* jack = client.handle();
    Connector connector(jack, messages);
    const JackClient::Ports& ports = client.ports();

    // JACK names the direction from the port's side: a microphone is an output port, so physical
    // outputs are sources here and physical inputs, such as speakers, destinations.
    const std::vector<std::string> sources =
        connections.inputs.empty()
            ? physicalPorts(jack, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)
            : connections.inputs;
    const std::vector<std::string> destinations =
        connections.outputs.empty()
            ? physicalPorts(jack, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput)
            : connections.outputs;
    // One count serves both directions, so ports.outputs has to be at least as long as
    // ports.inputs.
    for (std::size_t channel = 0; channel < ports.inputs.size(); ++channel) {
        if (!sources.empty()) {
            // The remainder spreads the channels over at most two sources: with one, 0 % 1 and 1 %
            // 1 both give index 0; with two or more, channels 0 and 1 take indexes 0 and 1. The
            // test for an empty list has to come first, as a remainder by zero is undefined.
            const std::string& source = sources[channel % std::min<std::size_t>(sources.size(), 2)];
            connector.connect(source, JackClient::portName(ports.inputs[channel]), source);
        }
        if (!destinations.empty()) {
            const std::string& destination =
                destinations[channel % std::min<std::size_t>(destinations.size(), 2)];
            connector.connect(JackClient::portName(ports.outputs[channel]), destination,
                              destination);
        }
    }

    const std::vector<std::string> midi =
        connections.midi.empty() ? physicalPorts(jack, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)
                                 : connections.midi;
    for (const std::string& source : midi)
        connector.connect(source, JackClient::portName(ports.midi), source);
}
