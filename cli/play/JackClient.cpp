// The callbacks come from JACK's threads, the process thread among them with some servers: they
// only store what they were told.
#include "cli/play/JackClient.h"

#include <cstdio>

namespace {

// Connects to a running JACK server and keeps what its threads report in atomics that other
// threads read. open() makes the client, registers its ports and sets the notification callbacks;
// activate() then adds the process callback and starts it. The callbacks get the object itself as
// their argument, so it must outlive the client, which the destructor sees to by deactivating and
// closing first.
constexpr const char* kNoServer =
    "no JACK server is running, and marlune does not start one. Start one first (for instance "
    "`jackd -d alsa`, or from QjackCtl), or play through PipeWire's JACK: `pw-jack marlune play`";

void quiet(const char*) {}

// The status is a set of bits, several of which can be set at once, so the order of the tests
// decides which reason is told. Anything not named here is shown as hexadecimal.
std::string openError(const std::string& name, jack_status_t status) {
    if (status & JackServerFailed) return kNoServer;
    if (status & JackVersionError) return "the JACK server speaks another version of the protocol";
    if (status & JackInvalidOption)
        return "the JACK server refuses the client name \"" + name + '"';
    char code[16];
    std::snprintf(code, sizeof(code), "0x%x", static_cast<unsigned>(status));
    return "the JACK server refused the client \"" + name + "\" (status " + code + ")";
}

}  // namespace

std::unique_ptr<JackClient> JackClient::open(const std::string& name, std::string& error) {
    // JACK's size counts the terminating null character.
    const int longest = jack_client_name_size() - 1;
    if (name.empty() || static_cast<int>(name.size()) > longest) {
        error = "--name takes 1 to " + std::to_string(longest) + " characters";
        return nullptr;
    }
    // Set before the client is opened, since opening is what would print the first messages.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    jack_client_t* opened = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!opened) {
        error = openError(name, status);
        return nullptr;
    }
    // Owned from here on, so a failure to get the ports closes the client again.
    std::unique_ptr<JackClient> client(new JackClient(opened));
    if (!client->registerPorts(error)) return nullptr;
    // JACK wants its callbacks set before activation. The pointer stays valid when the unique_ptr
    // is handed to the caller, as the object itself does not move.
    jack_set_sample_rate_callback(opened, sampleRateChanged, client.get());
    jack_set_buffer_size_callback(opened, periodChanged, client.get());
    jack_set_xrun_callback(opened, xrun, client.get());
    jack_on_info_shutdown(opened, serverShutdown, client.get());
    return client;
}

JackClient::JackClient(jack_client_t* opened)
    : client(opened),
      rate(static_cast<int>(jack_get_sample_rate(opened))),
      frames(static_cast<int>(jack_get_buffer_size(opened))) {}

JackClient::~JackClient() {
    deactivate();
    jack_client_close(client);
}

bool JackClient::registerPorts(std::string& error) {
    const auto audio = [&](const char* portName, unsigned long flags) {
        // The last argument is a buffer size, which JACK ignores for its built-in port types.
        return jack_port_register(client, portName, JACK_DEFAULT_AUDIO_TYPE, flags, 0);
    };
    portSet.inputs = {audio("modulator_1", JackPortIsInput), audio("modulator_2", JackPortIsInput)};
    portSet.outputs = {audio("output_1", JackPortIsOutput), audio("output_2", JackPortIsOutput)};
    portSet.midi =
        jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    for (jack_port_t* port : {portSet.inputs[0], portSet.inputs[1], portSet.outputs[0],
                              portSet.outputs[1], portSet.midi})
        if (!port) {
            error = "the JACK server gave the client \"" + name() + "\" no ports";
            return false;
        }
    return true;
}

std::string JackClient::name() const { return jack_get_client_name(client); }

std::string JackClient::portName(jack_port_t* port) { return jack_port_name(port); }

bool JackClient::activate(JackProcessCallback process, void* argument, std::string& error) {
    // The process callback has to be in place before activation. On failure active stays false,
    // and deactivate() then has nothing to undo.
    if (jack_set_process_callback(client, process, argument) != 0 || jack_activate(client) != 0) {
        error = "the JACK server did not start the client \"" + name() + '"';
        return false;
    }
    active = true;
    return true;
}

void JackClient::deactivate() {
    // A server that went away has ended the client's threads already.
    if (active && !gone.load()) jack_deactivate(client);
    // Makes a second call harmless: the destructor calls this again after an explicit
    // deactivate().
    active = false;
}

int JackClient::sampleRateChanged(jack_nframes_t newRate, void* self) {
    static_cast<JackClient*>(self)->rate.store(static_cast<int>(newRate));
    return 0;
}

int JackClient::periodChanged(jack_nframes_t newFrames, void* self) {
    static_cast<JackClient*>(self)->frames.store(static_cast<int>(newFrames));
    return 0;
}

int JackClient::xrun(void* self) {
    // One atomic step, so no xrun is lost between a read and a write.
    static_cast<JackClient*>(self)->xrunCount.fetch_add(1);
    return 0;
}

void JackClient::serverShutdown(jack_status_t, const char*, void* self) {
    // Never set back to false: after this deactivate() skips the server call, while the destructor
    // still closes the client.
    static_cast<JackClient*>(self)->gone.store(true);
}
