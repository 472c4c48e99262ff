// One block processed and judged as the CLAP validator judges every block it runs: white noise
// in, each output sample first set to a marker NaN; afterwards every sample of the block written,
// finite and not subnormal, nothing past the block touched, the input as it was, the plug-in's
// events in time order inside the block and none of them a transport.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/formats/clap/ClapRig.h"
#include "tests/soak/SoakRandom.h"

// Empty when the block passed, else what was wrong. The rig is active.
std::string processChecked(ClapRig& rig, std::uint32_t frames, SoakRandom& random,
                           const InputEvents& events,
                           const clap_event_transport_t* transport = nullptr);

// The calls the plug-in made on a thread the interface forbids, as the validator's host checks.
std::string threadFaults(ClapRig& rig);

// Both output channels of the block just processed, one after the other.
std::vector<float> blockOutput(ClapRig& rig, std::uint32_t frames);
