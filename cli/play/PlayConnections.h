// The connections `marlune play` makes at start: the ports named on the command line, or else the
// physical ones (a microphone into the modulator, the speakers, every MIDI keyboard).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/play/JackClient.h"

struct PlayConnections {
    // One port feeds both inputs (or takes both outputs), two one each; none takes the first two
    // physical ones the same way.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    // Every one named, or every physical MIDI source.
    std::vector<std::string> midi;
};

// A port that is not there or does not connect is said on messages, one line each; the rest are
// connected all the same.
void connectPorts(const JackClient& client, const PlayConnections& connections,
                  std::ostream& messages);
