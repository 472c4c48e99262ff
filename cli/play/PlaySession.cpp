// The main thread looks about 60 times a second; JACK's threads only note what it has to do.
#include "cli/play/PlaySession.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "cli/StopSignals.h"
#include "cli/X11HostWindow.h"
#include "host/HostedPlugin.h"

namespace {

constexpr auto kLookPeriod = std::chrono::microseconds(1000000 / 60);

}  // namespace

PlaySession::PlaySession(JackClient& client, HostedPlugin& plugin)
    : jack(client),
      host(plugin),
      processor(plugin, client.handle(), client.ports()),
      rate(client.sampleRate()),
      periodFrames(client.periodFrames()) {
    // Done before start activates the client, so that the first period already finds its buffers.
    processor.configure(static_cast<jack_nframes_t>(periodFrames));
}

bool PlaySession::start(const PlayConnections* connections, std::ostream& messages,
                        std::string& error) {
    // JACK connects only the ports of active clients, so activation comes first. Connections that
    // fail are reported on messages, and start still returns true.
    if (!jack.activate(PlayProcessor::process, &processor, error)) return false;
    if (connections) connectPorts(jack, *connections, messages);
    return true;
}

PlaySession::End PlaySession::run(X11HostWindow* window) {
    End end;
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        if (window && !window->processEvents()) {
            end = End::WindowClosed;
            break;
        }
        if (StopSignals::received() != 0) {
            end = End::Signal;
            break;
        }
        if (jack.serverGone()) {
            end = End::ServerGone;
            break;
        }
        followServer();
        if (window) host.idleEditor();
        due += kLookPeriod;
        const auto now = std::chrono::steady_clock::now();
        // A late pass moves the schedule instead of being made up for by a burst of quick ones: if
        // a pass due at 16.7 ms ends at 40 ms, due becomes 40 ms, the sleep returns at once and
        // the next pass is due at about 56.7 ms.
        if (now > due) due = now;
        std::this_thread::sleep_until(due);
    }
    // Pausing first waits out a period still in the plug-in, so none is running there when the
    // client is deactivated.
    processor.pause();
    jack.deactivate();
    return end;
}

void PlaySession::followServer() {
    const int newRate = jack.sampleRate();
    const int newFrames = jack.periodFrames();
    if (newRate <= 0 || newFrames <= 0 || (newRate == rate && newFrames == periodFrames)) return;
    // From here to resume the frame count stands still and the callback stays out of the buffers
    // that configure reallocates.
    processor.pause();
    const std::uint64_t frames = processor.framesPlayed();
    // Divides by the old rate, so it has to run before rate is replaced: 480000 frames at 48000 Hz
    // are booked as 10 s, and 441000 more at 44100 Hz then make report say 20.000 s.
    secondsBefore += static_cast<double>(frames - framesBefore) / rate;
    framesBefore = frames;
    host.suspend();
    host.setSampleRate(static_cast<float>(newRate));
    host.setBlockSize(newFrames);
    processor.configure(static_cast<jack_nframes_t>(newFrames));
    host.resume();
    rate = newRate;
    periodFrames = newFrames;
    processor.resume();
    std::cout << "JACK now runs at " << rate << " Hz, " << periodFrames << " frames a period"
              << std::endl;
}

std::string PlaySession::report() const {
    const std::uint64_t frames = processor.framesPlayed();
    const double seconds = secondsBefore + static_cast<double>(frames - framesBefore) / rate;
    char text[128];
    std::snprintf(text, sizeof(text), "Played %.3f s (%llu frames), %d xrun%s", seconds,
                  static_cast<unsigned long long>(frames), jack.xruns(),
                  jack.xruns() == 1 ? "" : "s");
    return text;
}
