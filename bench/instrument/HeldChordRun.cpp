// Set up in the order a DAW uses: open, rate, block size, resume, program, then the notes.
#include "bench/instrument/HeldChordRun.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bench/instrument/CpuClock.h"

// Plays one held chord through a plug-in instance and measures the CPU time it takes. start checks
// the setup, brings the plug-in up and sends the notes, and the constructor sizes the buffers;
// play then goes on block by block, with played carrying the position in the noise from one call
// to the next. The block size is checked before loading, but the program only afterwards, as the
// loaded effect tells how many there are. The NoiseLoop is kept by reference and must outlive the
// run.
std::unique_ptr<HeldChordRun> HeldChordRun::start(const std::string& pluginPath,
                                                  const HeldChordSetup& setup,
                                                  const NoiseLoop& modulator, std::string& error) {
    if (setup.blockSize < 1 || setup.blockSize > NoiseLoop::kMaxBlock) {
        error = "block size " + std::to_string(setup.blockSize) + " is out of range: 1 to " +
                std::to_string(NoiseLoop::kMaxBlock);
        return nullptr;
    }
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(pluginPath, error);
    if (!plugin) return nullptr;
    plugin->open();
    const VstInt32 programs = plugin->effect()->numPrograms;
    if (setup.program < 0 || setup.program >= programs) {
        error = pluginPath + ": has no program " + std::to_string(setup.program);
        return nullptr;
    }
    plugin->setSampleRate(static_cast<float>(setup.sampleRate));
    plugin->setBlockSize(setup.blockSize);
    VstTimeInfo time{};
    time.sampleRate = setup.sampleRate;
    time.tempo = kTempo;
    time.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    plugin->setTimeInfo(time);
    plugin->resume();
    plugin->setProgram(setup.program);
    std::vector<VstMidiEvent> chord;
    for (unsigned char note : kNotes)
        chord.push_back(HostedPlugin::midiEvent(0, 0x90, note, kVelocity));
    plugin->sendEvents(chord);
    return std::unique_ptr<HeldChordRun>(new HeldChordRun(std::move(plugin), setup, modulator));
}

HeldChordRun::HeldChordRun(std::unique_ptr<HostedPlugin> plugin, const HeldChordSetup& setup,
                           const NoiseLoop& modulator)
    : hosted(std::move(plugin)), settings(setup), noise(modulator) {
    const AEffect* effect = hosted->effect();
    const auto frames = static_cast<std::size_t>(setup.blockSize);
    // A negative count would turn into a huge size in the cast, so it is taken as 0.
    inputBuffers.assign(static_cast<std::size_t>(std::max(effect->numInputs, 0)),
                        std::vector<float>(frames));
    outputBuffers.assign(static_cast<std::size_t>(std::max(effect->numOutputs, 0)),
                         std::vector<float>(frames));
    // The pointers are taken once both lists have their final size; resizing a buffer later would
    // leave them dangling.
    for (std::vector<float>& buffer : inputBuffers) inputs.push_back(buffer.data());
    for (std::vector<float>& buffer : outputBuffers) outputs.push_back(buffer.data());
}

HeldChordRun::~HeldChordRun() {
    // Runs before the members are destroyed, so hosted is still there to be suspended.
    hosted->suspend();
}

std::int64_t HeldChordRun::framesFor(double seconds) const {
    // One second at 44100 Hz in blocks of 512 is 86.13 blocks, so 87 blocks or 44544 frames. The
    // 1e-9 stops a whole number that rounding pushed slightly up from costing an extra block, and
    // the floor of 1 makes even 0 s play one block.
    const auto blocks = static_cast<std::int64_t>(
        std::ceil(seconds * settings.sampleRate / settings.blockSize - 1e-9));
    return std::max<std::int64_t>(blocks, 1) * settings.blockSize;
}

void HeldChordRun::play(std::int64_t frames) {
    // A count that is not a multiple of the block size is rounded up: 600 frames in blocks of 512
    // play 1024.
    for (std::int64_t done = 0; done < frames; done += settings.blockSize) {
        // The same noise on every input, in buffers of the host's own as a DAW hands them over.
        const float* modulator = noise.at(played);
        for (std::vector<float>& buffer : inputBuffers)
            std::copy_n(modulator, settings.blockSize, buffer.begin());
        hosted->process(inputs.data(), outputs.data(), settings.blockSize);
        played += settings.blockSize;
    }
}

double HeldChordRun::cpuPerSecond(double seconds) {
    const std::int64_t frames = framesFor(seconds);
    const double before = processCpuSeconds();
    play(frames);
    const double spent = processCpuSeconds() - before;
    // Divides by the audio really played, which rounding up can make longer than asked: 0.5 s of
    // CPU time over 10 s of audio gives 0.05.
    return spent / (static_cast<double>(frames) / settings.sampleRate);
}
