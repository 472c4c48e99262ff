// Audio through the instance as the validator sends it: white noise, its notes, rates from 1 kHz
// to 768 kHz, blocks from 1 to 16,384 frames, resets and reactivation, subnormal inputs, silent
// blocks marked constant. Every block is held to the validator's rules (CheckedBuffers).
#include <cfloat>
#include <cstring>
#include <vector>

#include "formats/clap/abi/AudioPorts.h"
#include "tests/formats/clap/validator/CheckedBuffers.h"

namespace {

constexpr std::uint32_t kBlock = 512;  // the validator's block, where it does not vary it
constexpr int kFiveSeconds = 5 * 44100 / static_cast<int>(kBlock);
constexpr std::uint32_t kSupports64Bits = 1u << 1;  // CLAP_AUDIO_PORT_SUPPORTS_64BITS

// Notes as the validator sends them in its audio cases: steps of -4..64 frames.
RandomNotes audioCaseNotes() { return RandomNotes(-4, 64); }

auto notesFrom(RandomNotes& notes, SoakRandom& random) {
    return [&notes, &random](BlockEvents& events, std::uint32_t frames) {
        notes.draw(events, random, frames);
    };
}

// One instance activated at 44.1 kHz, its checked blocks, and the noise and notes for them.
struct Instance {
    explicit Instance(std::uint32_t maxFrames = kBlock, RandomNotes randomNotes = audioCaseNotes())
        : fault(activated(rig, 44100.0, maxFrames)), notes(randomNotes), blocks(rig, maxFrames) {}
    auto withNotes() { return notesFrom(notes, random); }
    // The next block's events: notes drawn over `frames`, or every sounding note let go.
    void drawNotes(std::uint32_t frames) {
        BlockEvents drawn;
        notes.draw(drawn, random, frames);
        drawn.into(events);
    }
    void stopNotes() {
        BlockEvents drawn;
        notes.stopAll(drawn, 0);
        drawn.into(events);
    }

    ClapRig rig;
    std::optional<std::string> fault;
    SoakRandom random{1337};
    RandomNotes notes;
    CheckedBuffers blocks;
    InputEvents events;
};

const auto noNotes = [](BlockEvents&, std::uint32_t) {};

// Every audio port one way, the main one first: none when the plug-in lists none or fails one.
std::vector<clap_audio_port_info_t> audioPorts(ClapRig& rig, bool isInput) {
    const auto* ports = rig.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    std::vector<clap_audio_port_info_t> infos(ports ? ports->count(rig.instance(), isInput) : 0);
    for (std::uint32_t i = 0; i < infos.size(); ++i)
        if (!ports->get(rig.instance(), i, isInput, &infos[i])) return {};
    return infos;
}

// The ports of both ways, or none without an input and an output.
std::vector<clap_audio_port_info_t> allAudioPorts(ClapRig& rig) {
    std::vector<clap_audio_port_info_t> inputs = audioPorts(rig, true);
    const std::vector<clap_audio_port_info_t> outputs = audioPorts(rig, false);
    if (inputs.empty() || outputs.empty()) return {};
    inputs.insert(inputs.end(), outputs.begin(), outputs.end());
    return inputs;
}

CaseOutcome audioOutOfPlace() {
    Instance at;
    if (at.fault) return CaseOutcome::failed(*at.fault);
    return outcomeOf(at.blocks.runNoise(5, kBlock, at.random, noNotes));
}

// The same noise and notes through two instances, one given separate buffers and one its inputs
// as its outputs; the first output sample that differs, if any.
std::optional<std::string> inPlaceAgainstSeparate() {
    ClapRig separateRig;
    ClapRig sharedRig;
    if (auto fault = activated(separateRig, 44100.0, kBlock)) return fault;
    if (auto fault = activated(sharedRig, 44100.0, kBlock)) return fault;
    CheckedBuffers separate(separateRig, kBlock);
    CheckedBuffers shared(sharedRig, kBlock, true);
    SoakRandom noiseSeparate(7), noiseShared(7), notesRandom(11);
    RandomNotes notes = audioCaseNotes();
    InputEvents events;
    for (int block = 0; block < 20; ++block) {
        separate.noise(noiseSeparate);
        shared.noise(noiseShared);
        BlockEvents drawn;
        notes.draw(drawn, notesRandom, kBlock);
        drawn.into(events);
        if (auto fault = separate.run(kBlock, events)) return fault;
        if (auto fault = shared.run(kBlock, events)) return "in place: " + *fault;
        for (int c = 0; c < 2; ++c)
            if (std::memcmp(separate.output(c), shared.output(c), kBlock * sizeof(float)) != 0)
                return "in place the output differs from separate buffers in block " +
                       std::to_string(block) + ", channel " + std::to_string(c);
    }
    return std::nullopt;
}

CaseOutcome audioInPlace() {
    // The validator shares buffers only between ports paired for it; Marlune pairs none, so the
    // validator's own run is the out-of-place one. A host may still hand the same buffers over,
    // as VST hosts do: the render must not change.
    ClapRig rig;
    const std::vector<clap_audio_port_info_t> ports =
        rig.ready() ? allAudioPorts(rig) : std::vector<clap_audio_port_info_t>{};
    if (ports.empty()) return CaseOutcome::failed("no audio input and output ports");
    for (const clap_audio_port_info_t& port : ports)
        if (port.in_place_pair != CLAP_INVALID_ID)
            return CaseOutcome::failed(
                "a port names an in-place pair: the validator would share it");
    if (auto outcome = audioOutOfPlace(); outcome.status != CaseOutcome::Status::Passed)
        return outcome;
    return outcomeOf(inPlaceAgainstSeparate());
}

CaseOutcome audioDouble() {
    ClapRig rig;
    const std::vector<clap_audio_port_info_t> ports =
        rig.ready() ? allAudioPorts(rig) : std::vector<clap_audio_port_info_t>{};
    if (ports.empty()) return CaseOutcome::failed("no audio input and output ports");
    for (const clap_audio_port_info_t& port : ports)
        if (port.flags & kSupports64Bits)
            return CaseOutcome::failed("a port claims 64-bit samples, which no case here sends");
    return CaseOutcome::skipped("no audio port takes 64-bit samples");
}

CaseOutcome audioDenormals() {
    // The validator lets subnormal outputs pass here and only times the two runs; Marlune runs
    // with denormals flushed, so its outputs are held to no subnormals all the same.
    Instance at(kBlock, RandomNotes(-4, 128));
    if (at.fault) return CaseOutcome::failed(*at.fault);
    if (auto fault = at.blocks.runNoise(50, kBlock, at.random, at.withNotes()))
        return CaseOutcome::failed(*fault);
    for (int block = 0; block < 50; ++block) {
        for (int c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < kBlock; ++i)
                at.blocks.input(c)[i] = static_cast<float>(at.random.uniform(-FLT_MIN, FLT_MIN));
        at.drawNotes(kBlock);
        if (auto fault = at.blocks.run(kBlock, at.events))
            return CaseOutcome::failed("subnormal inputs: " + *fault);
    }
    return CaseOutcome::passed();
}

CaseOutcome sleepConstantMask() {
    // The host clears each output's constant mask before the call; a channel the plug-in marks
    // constant must be within -60 dBFS of one level. Marked or not, silence in and every note
    // ended are checked over 38 blocks of tail.
    Instance at;
    if (at.fault) return CaseOutcome::failed(*at.fault);
    at.blocks.silence();
    if (auto fault = at.blocks.run(kBlock, at.events))
        return CaseOutcome::failed("silent start: " + *fault);
    if (auto fault = at.blocks.runNoise(1, kBlock, at.random, at.withNotes()))
        return CaseOutcome::failed(*fault);
    at.blocks.silence();
    at.stopNotes();
    for (int block = 3; block <= 40; ++block) {
        if (auto fault = at.blocks.run(kBlock, at.events))
            return CaseOutcome::failed("silent tail: " + *fault);
        at.events.clear();
    }
    return CaseOutcome::passed();
}

CaseOutcome sleepProcessStatus() {
    // After CLAP_PROCESS_SLEEP (or CONTINUE_IF_NOT_QUIET with every output marked constant) the
    // next quiet block must come out quiet; TAIL needs the tail extension, which Marlune lacks.
    Instance at;
    if (at.fault) return CaseOutcome::failed(*at.fault);
    bool sleeping = false;
    for (const bool isQuiet : {true, false, true, false, true, true}) {
        for (int block = 0; block < 10; ++block) {
            if (isQuiet) {
                at.stopNotes();
                at.blocks.silence();
            } else {
                at.drawNotes(kBlock);
                at.blocks.noise(at.random);
            }
            if (auto fault = at.blocks.run(kBlock, at.events)) return CaseOutcome::failed(*fault);
            if (sleeping && isQuiet)
                for (int c = 0; c < 2; ++c)
                    if (!quiet(at.blocks.output(c), kBlock))
                        return CaseOutcome::failed("asleep, yet a quiet block sounds");
            switch (at.blocks.status()) {
            case CLAP_PROCESS_CONTINUE: sleeping = false; break;
            case CLAP_PROCESS_SLEEP: sleeping = true; break;
            case CLAP_PROCESS_CONTINUE_IF_NOT_QUIET:
                sleeping = (at.blocks.outputConstantMask() & 0b11) == 0b11;
                break;
            case CLAP_PROCESS_TAIL:
                return CaseOutcome::failed("CLAP_PROCESS_TAIL without the tail extension");
            default: return CaseOutcome::failed("a process status CLAP does not define");
            }
        }
    }
    return CaseOutcome::passed();
}

CaseOutcome varyingSampleRates() {
    // The validator's rates, and 1 kHz itself.
    static const double kRates[] = {8000.0,   22050.0,  44100.0,   48000.0,   88200.0,
                                    96000.0,  192000.0, 384000.0,  768000.0,  1234.5678,
                                    12345.678, 45678.901, 123456.78, 1000.0};
    ClapRig rig;
    SoakRandom random(1337);
    for (const double rate : kRates) {
        if (auto fault = activated(rig, rate, kBlock)) return CaseOutcome::failed(*fault);
        RandomNotes notes = audioCaseNotes();
        CheckedBuffers blocks(rig, kBlock);
        if (auto fault = blocks.runNoise(5, kBlock, random, notesFrom(notes, random)))
            return CaseOutcome::failed("at " + std::to_string(rate) + " Hz: " + *fault);
        rig.deactivate();
    }
    return CaseOutcome::passed();
}

CaseOutcome varyingBlockSizes() {
    static const std::uint32_t kSizes[] = {1, 256, 1024, 4096, 16384, 1536, 10, 17, 2027};
    ClapRig rig;
    SoakRandom random(1337);
    for (const std::uint32_t size : kSizes) {
        if (auto fault = activated(rig, 44100.0, size)) return CaseOutcome::failed(*fault);
        RandomNotes notes = audioCaseNotes();
        CheckedBuffers blocks(rig, size);
        const int count = static_cast<int>(std::min<std::uint32_t>(16384 / size, 5));
        if (auto fault = blocks.runNoise(count, size, random, notesFrom(notes, random)))
            return CaseOutcome::failed("blocks of " + std::to_string(size) + ": " + *fault);
        rig.deactivate();
    }
    return CaseOutcome::passed();
}

CaseOutcome randomBlockSizes() {
    constexpr std::uint32_t kLongest = 2048;
    Instance at(kLongest);
    if (at.fault) return CaseOutcome::failed(*at.fault);
    for (int block = 0; block < 20; ++block) {
        const std::uint32_t frames =
            at.random.chance(0.8) ? static_cast<std::uint32_t>(at.random.between(2, kLongest)) : 1;
        if (auto fault = at.blocks.runNoise(1, frames, at.random, at.withNotes()))
            return CaseOutcome::failed("a block of " + std::to_string(frames) + ": " + *fault);
    }
    return CaseOutcome::passed();
}

// A note held by its key and by the sustain pedal, then a reset: CLAP's reset ends every voice,
// so the noise alone falls silent.
std::optional<std::string> resetSilences() {
    Instance at;
    if (at.fault) return at.fault;
    at.events.clear();
    at.events.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 0.9));
    at.events.add(midiEvent(0, 0xB0, 64, 127));
    for (int block = 0; block < 40; ++block) {
        at.blocks.noise(at.random);
        if (auto fault = at.blocks.run(kBlock, at.events)) return fault;
        at.events.clear();
    }
    if (quiet(at.blocks.output(0), kBlock)) return std::string("the held note does not sound");
    {
        AudioThread audioThread;
        at.rig.instance()->reset(at.rig.instance());
    }
    if (auto fault = at.blocks.runUntilQuiet(kBlock, at.events, at.random, kFiveSeconds))
        return "after a reset: " + *fault;
    return std::nullopt;
}

CaseOutcome resetReactivate() {
    Instance at;
    if (at.fault) return CaseOutcome::failed(*at.fault);
    if (auto fault = at.blocks.runNoise(1, kBlock, at.random, at.withNotes()))
        return CaseOutcome::failed("first run: " + *fault);
    at.rig.deactivate();
    at.notes.forget();
    if (auto fault = activated(at.rig, 44100.0, kBlock)) return CaseOutcome::failed(*fault);
    if (auto fault = at.blocks.runNoise(1, kBlock, at.random, at.withNotes()))
        return CaseOutcome::failed("reactivated: " + *fault);
    {
        AudioThread audioThread;
        at.rig.instance()->reset(at.rig.instance());
    }
    at.notes.forget();
    SoakRandom again(1337);
    if (auto fault = at.blocks.runNoise(1, kBlock, again, notesFrom(at.notes, again)))
        return CaseOutcome::failed("reset: " + *fault);
    return outcomeOf(resetSilences());
}

const CaseTable cases{
    {"process-audio-out-of-place-basic",
     "white noise through separate buffers: every output sample written, finite, not subnormal",
     audioOutOfPlace},
    {"process-audio-in-place-basic",
     "the same where ports pair in place; the render the same when a host shares the buffers",
     audioInPlace},
    {"process-audio-out-of-place-double", "the same with 64-bit samples where ports take them",
     audioDouble},
    {"process-audio-in-place-double", "the same in place with 64-bit samples", audioDouble},
    {"process-audio-denormals",
     "noise, then subnormal inputs: outputs finite and, denormals flushed, never subnormal",
     audioDenormals},
    {"process-sleep-constant-mask",
     "silent blocks marked constant: an output marked constant is quiet", sleepConstantMask},
    {"process-sleep-process-status",
     "quiet and busy stretches: output quiet while the status says the plug-in sleeps",
     sleepProcessStatus},
    {"process-varying-sample-rates", "noise and notes at rates from 1 kHz to 768 kHz",
     varyingSampleRates},
    {"process-varying-block-sizes", "noise and notes in blocks from 1 to 16,384 frames",
     varyingBlockSizes},
    {"process-random-block-sizes", "noise and notes in blocks of random length up to 2,048",
     randomBlockSizes},
    {"process-reset-reactivate",
     "valid output after deactivation and after reset; after a reset the notes fall silent",
     resetReactivate},
};

}  // namespace
