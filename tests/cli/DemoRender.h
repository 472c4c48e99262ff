// `marlune render` of the built-in demo in a scratch folder, and the check that a preset file
// renders the sound that options on the command line make.
#pragma once

#include <string>

#include "tests/cli/CliRun.h"

class ScratchFolder;

// The demo rendered with these options, expected to succeed silently on standard error.
CliRun renderDemo(const ScratchFolder& scratch, const std::string& options);

// The demo renders the program the preset names: it says programText ("program 5 \"Toy\"") and
// writes the same samples as the demo given sameSound ("--program 5").
void expectDemoOf(const ScratchFolder& scratch, const std::string& preset,
                  const std::string& sameSound, const std::string& programText);
