/*
 * Plays a seeded scenario through the synth until the asked seconds of audio are reached, and
 * gathers what happened into a result that can be printed. The loop in runSoak goes block by
 * block: changes that are due, host calls, MIDI, input signal, processing, a check of each output
 * sample, then the clock. Before each checkpoint it goes silent, releases the keys, reloads a
 * project and finally scans the synth's state. Its lambdas share the local clock, rate and block
 * size, so these must be updated together, and every due time is measured in seconds of audio, not
 * wall time.
 */
#include "tests/soak/SoakRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/Marlune.h"
#include "tests/soak/SoakHost.h"

namespace {

// The audio buffers have this length, and no block size picked below exceeds it.
constexpr int kMaxBlock = 4096;
// The order is that of the slots in rateFrames, and describe divides each slot by the matching
// rate.
constexpr double kRates[4] = {22050.0, 44100.0, 48000.0, 96000.0};

int rateSlot(double rate) {
    for (int i = 0; i < 4; ++i)
        if (rate == kRates[i]) return i;
    return 1;
}

int pickBlockSize(SoakRandom& random) {
    static const int kTypical[] = {1, 2, 3, 32, 64, 128, 256, 257, 511, 512, 1024, 2048, 4095, 4096};
    if (random.chance(0.4)) return kTypical[random.between(0, 13)];
    // Spread evenly on a logarithmic scale, so sizes from 1 to 64 come about as often as those
    // from 64 to 4096. The upper limit of 4097 lets the truncating cast reach 4096.
    return std::clamp(static_cast<int>(random.logUniform(1.0, 4097.0)), 1, kMaxBlock);
}

// A value of a project a host reloads: mostly sound, some of them damaged or tiny.
float projectValue(SoakRandom& random) {
    const double pick = random.uniform();
    if (pick < 0.6) return static_cast<float>(random.uniform());
    if (pick < 0.7) return random.chance(0.5) ? 0.0f : 1.0f;
    if (pick < 0.8) {
        if (random.chance(0.5)) return std::bit_cast<float>(random.bits32() & 0x007FFFFFu);
        // Tiny but still normal: the smallest normal float is about 1.175e-38, just below this
        // range.
        return static_cast<float>(random.logUniform(1.2e-38, 1e-30));
    }
    if (pick < 0.9) return static_cast<float>(random.uniform(-5.0, 5.0));
    static const std::uint32_t kBits[] = {0x7FC00000u, 0xFFC00000u, 0x7F800000u, 0xFF800000u};
    return std::bit_cast<float>(kBits[random.between(0, 3)]);
}

float oddValue(SoakRandom& random) {
    static const std::uint32_t kBits[] = {0x7FC00000u, 0x00000001u, 0x00400000u, 0x7F800000u,
                                          0xC1200000u, 0x3F000000u, 0x00000000u, 0x3F800000u};
    if (random.chance(0.5)) return static_cast<float>(random.uniform());
    return std::bit_cast<float>(kBits[random.between(0, 7)]);
}

// The checkpoints of the state scans: after each silenceEvery seconds, and at the end.
std::vector<double> checkpoints(const SoakOptions& options) {
    std::vector<double> at;
    // With 600 seconds and a silence every 200, the list is 200, 400 and 600. The small margin
    // keeps rounding from adding a point almost on top of the final one.
    if (options.silenceEvery > 0)
        for (double t = options.silenceEvery; t < options.seconds - 1e-9; t += options.silenceEvery)
            at.push_back(t);
    // Added in every case, so the list has at least one entry, which the main loop needs when it
    // reads checks[nextCheck].
    at.push_back(options.seconds);
    return at;
}

}  // namespace

std::int64_t residentKilobytes() {
    // read(2) into a stack buffer: the measurement itself allocates nothing
    char text[128] = {};
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return -1;
    // One byte is held back, so the zero-filled buffer still ends in a terminator for sscanf.
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2) return -1;
    // The second field counts resident pages: 1000 pages of 4096 bytes make 4000 KB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

SoakResult runSoak(const SoakOptions& options) {
    SoakResult result;
    const auto wallStart = std::chrono::steady_clock::now();

    SoakHost host;
    auto synth = std::make_unique<Marlune>(SoakHost::callback);
    std::mutex hostLock;
    // The loop, the player, the modulator and the chunk traffic are seeded apart, so an extra draw
    // by one does not shift the choices of the others.
    SoakRandom plan(options.seed);
    Performer performer(options.seed * 0x9E3779B97F4A7C15ull + 1);
    ModulatorSource modulator(options.seed * 0x9E3779B97F4A7C15ull + 2);
    auto chunks = std::make_unique<ChunkTraffic>(*synth, hostLock,
                                                 options.seed * 0x9E3779B97F4A7C15ull + 3,
                                                 options.chunkMode);
    const bool lockstep = options.chunkMode == ChunkTraffic::Mode::Lockstep;
    // A clock of its own, so that both modes play the same scenario around the chunk traffic.
    SoakRandom chunkClock(options.seed * 0x9E3779B97F4A7C15ull + 4);

    std::vector<float> in0(kMaxBlock), in1(kMaxBlock), out0(kMaxBlock), out1(kMaxBlock);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    auto events = std::make_unique<EventBuffer>();

    const std::vector<double> checks = checkpoints(options);
    std::size_t nextCheck = 0;
    bool inSilence = false;
    bool releasePending = false;
    // Room is taken up front because growth during the run would add to the memory being measured.
    // memoryEvery must be above zero, as it divides here.
    result.silenceChecks.reserve(checks.size());
    result.memory.reserve(static_cast<std::size_t>(options.seconds / options.memoryEvery) + 8);

    double rate = 44100.0;
    int blockSize = 512;
    double audio = 0.0;  // seconds
    double nextReconfiguration = 0.0;
    double nextTempo = 0.0;
    double nextChunk = 0.0;
    double nextMemory = 0.0;
    double nextProgress = options.progressEvery;
    // A short run takes its baseline no later than halfway: 60 seconds with a settle time of 300
    // gives 30.
    const double settle = std::min(options.settleSeconds, options.seconds / 2.0);
    std::uint64_t hash = 0xCBF29CE484222325ull;

    auto reconfigure = [&] {
        std::lock_guard<std::mutex> guard(hostLock);
        synth->suspend();
        // What a host does while the plug-in is off: load a project, pick a program, set values.
        if (plan.chance(0.3)) {
            // hostLock is a plain mutex and already held here, so neither call may lock it again
            // on this thread.
            if (lockstep)
                chunks->step();
            else
                chunks->operateHere();
            ++result.callsWhileSuspended;
        }
        if (plan.chance(0.2)) {
            synth->setProgram(plan.between(0, SynthCore::kNumPrograms - 1));
            ++result.callsWhileSuspended;
        }
        if (plan.chance(0.3)) {
            synth->setParameter(plan.between(0, kParamCount - 1), oddValue(plan));
            ++result.callsWhileSuspended;
        }
        if (plan.chance(0.03)) {  // a rate the engine must refuse, keeping the last one
            // A good rate follows at once below, and it is the only one the host and the loop are
            // told, so no block is timed by a refused one.
            static const float kBadRates[] = {0.0f, -44100.0f, 1e12f,
                                              std::numeric_limits<float>::quiet_NaN(), 100.0f};
            synth->setSampleRate(kBadRates[plan.between(0, 4)]);
        }
        // Synth, host and loop must agree on these two: the loop turns frames into seconds with
        // rate, and the host moves its song position by it.
        rate = kRates[plan.between(0, 3)];
        blockSize = pickBlockSize(plan);
        synth->setSampleRate(static_cast<float>(rate));
        synth->setBlockSize(blockSize);
        host.setSampleRate(rate);
        host.setBlockSize(blockSize);
        synth->resume();
        ++result.reconfigurations;
        result.smallestBlock = std::min(result.smallestBlock, blockSize);
        result.largestBlock = std::max(result.largestBlock, blockSize);
        nextReconfiguration = audio + plan.uniform(5.0, 45.0);
    };

    auto changeTempo = [&] {
        const double pick = plan.uniform();
        // Ends an earlier stretch without time information; one branch below starts a new one,
        // which lasts until the next change.
        host.setTimePresent(true);
        if (pick < 0.70) {
            host.setTempo(plan.uniform(40.0, 240.0));
        } else if (pick < 0.78) {
            host.setTempo(plan.chance(0.5) ? plan.uniform(1.0, 20.0) : plan.uniform(300.0, 999.0));
        } else if (pick < 0.79) {
            host.setTempo(plan.chance(0.5) ? 1e-6 : 1e6);
        } else if (pick < 0.85) {
            static const double kBad[] = {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity()};
            host.setTempo(kBad[plan.between(0, 3)]);
        } else if (pick < 0.95) {
            host.setTimePresent(false);
            ++result.timelessStretches;
        } else {
            host.locate(plan.uniform(0.0, 64.0));  // a loop back, or a jump
            ++result.relocations;
        }
        ++result.tempoChanges;
        nextTempo = audio + plan.exponential(8.0);
    };

    // The transport stops: the host suspends, reloads a project (every parameter set while the
    // plug-in is off), resumes and then leaves it idle.
    auto projectReload = [&] {
        // Called before hostLock is taken. Its counterpart carryOn follows in the main loop, once
        // the scan of this silence is done.
        chunks->holdOff();
        std::lock_guard<std::mutex> guard(hostLock);
        synth->suspend();
        if (plan.chance(0.5)) synth->setProgram(plan.between(0, SynthCore::kNumPrograms - 1));
        // hostCalls stays quiet and no reconfiguration starts until the scan, so the scan sees the
        // state that these values led to.
        for (int i = 0; i < kParamCount; ++i) synth->setParameter(i, projectValue(plan));
        result.callsWhileSuspended += kParamCount;
        synth->resume();
    };

    auto scanNow = [&] {
        std::lock_guard<std::mutex> guard(hostLock);
        result.silenceChecks.push_back({audio, scanState(*synth)});
    };

    auto checkOutput = [&](int frames) {
        for (int channel = 0; channel < 2; ++channel) {
            const float* out = outputs[channel];
            for (int f = 0; f < frames; ++f) {
                const float v = out[f];
                const bool finite = std::isfinite(v);
                // A NaN or infinity fails here without touching the peak, and a sample is counted
                // either as non-finite or as beyond 1, not as both.
                const bool inRange = finite && std::fabs(v) <= 1.0f;
                if (finite) result.peak = std::max(result.peak, std::fabs(v));
                if (!finite) ++result.nonFinite;
                if (finite && !inRange) ++result.beyondOne;
                // Only the first fault is described. result.blocks is raised after this check, so
                // the block number in the text starts at zero.
                if (!inRange && result.firstFault.empty()) {
                    char text[256];
                    std::snprintf(text, sizeof text,
                                  "block %lld (audio %.6f s), frame %d of %d, channel %d: %g "
                                  "(bits %08x) at %.0f Hz, block size %d",
                                  static_cast<long long>(result.blocks), audio, f, frames, channel,
                                  static_cast<double>(v), std::bit_cast<std::uint32_t>(v), rate,
                                  blockSize);
                    result.firstFault = text;
                }
            }
        }
        for (int f = 0; f < frames; ++f) {
            // The bits are hashed, not the values, so 0 and -0 differ. Each step multiplies the
            // running hash, which makes the order of frames and channels count.
            hash = (hash ^ std::bit_cast<std::uint32_t>(out0[static_cast<std::size_t>(f)])) *
                   0x100000001B3ull;
            hash = (hash ^ std::bit_cast<std::uint32_t>(out1[static_cast<std::size_t>(f)])) *
                   0x100000001B3ull;
        }
    };

    // Sets the first rate and block size and resumes the synth before any block is played; the
    // starting values above are replaced here.
    reconfigure();
    while (audio < options.seconds) {
        // Neither a reconfiguration nor a lockstep chunk step may break into a silence; one that
        // falls due waits until the scan is over.
        if (audio >= nextReconfiguration && !inSilence) reconfigure();
        if (audio >= nextTempo) changeTempo();
        if (lockstep && audio >= nextChunk && !inSilence) {
            chunks->step();
            ++result.chunkSteps;
            nextChunk = audio + chunkClock.exponential(0.3);
        }

        // The silence before each checkpoint: every key up, exact zeros in, ten seconds.
        const double checkAt = checks[nextCheck];
        // With a checkpoint at 60 seconds and a silence of 10, this starts at the first block at
        // or after 50. The flag makes that block carry the note-offs.
        if (!inSilence && audio >= checkAt - options.silenceLength) {
            inSilence = true;
            releasePending = true;
        }

        int frames = blockSize;
        const double pick = plan.uniform();
        if (pick < 0.02)
            frames = 0;
        else if (pick < 0.12)
            frames = plan.between(1, blockSize);

        performer.hostCalls(*synth, frames, rate, inSilence);
        // Kept for after the processing: the synth must be given the note-offs before
        // projectReload suspends it.
        const bool released = releasePending;
        if (releasePending) {
            performer.releaseAll(*events);
            releasePending = false;
        } else {
            performer.planBlock(frames, rate, inSilence, *events);
        }
        modulator.fill(in0.data(), in1.data(), frames, rate, inSilence);
        // A sample the synth leaves unwritten stays NaN, so checkOutput counts it as non-finite.
        for (int f = 0; f < frames; ++f) out0[f] = out1[f] = std::numeric_limits<float>::quiet_NaN();

        // With no events, half of the blocks still pass an empty list and the other half skip the
        // call, so both habits of hosts are played.
        if (events->size() > 0 || plan.chance(0.5)) synth->processEvents(events->list());
        synth->processReplacing(inputs, outputs, frames);
        checkOutput(frames);
        if (released) projectReload();

        host.advance(frames);
        ++result.blocks;
        if (frames == 0) ++result.emptyBlocks;
        result.frames += frames;
        result.rateFrames[rateSlot(rate)] += frames;
        // An empty block adds nothing, so the clock stands still and whatever is due stays due.
        audio += frames / rate;

        if (audio >= nextMemory) {
            result.memory.push_back({audio, residentKilobytes()});
            nextMemory += options.memoryEvery;
        }
        // The scan comes before carryOn, while the state is still that of the silence.
        if (inSilence && audio >= checkAt) {
            scanNow();
            chunks->carryOn();
            inSilence = false;
            // Stops at the last entry, so the index stays valid in the next pass.
            if (nextCheck + 1 < checks.size()) ++nextCheck;
        }
        if (options.progressEvery > 0 && audio >= nextProgress) {
            std::printf("[soak] %7.1f s of audio, %.1f s wall, %lld KB resident\n", audio,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                            .count(),
                        static_cast<long long>(residentKilobytes()));
            // Without the flush the line could sit in the buffer for long when the output goes to
            // a pipe or a file.
            std::fflush(stdout);
            nextProgress += options.progressEvery;
        }
    }
    if (inSilence) scanNow();  // the run ended inside the last silence
    chunks->carryOn();

    // The traffic is stopped before the synth is suspended and before its counts are read.
    chunks->stop();
    synth->suspend();
    result.chunks = chunks->counts();
    result.performer = performer.counts();
    for (int k = 0; k < ModulatorSource::kKinds; ++k)
        result.modulatorFrames[k] = modulator.framesOf(static_cast<ModulatorSource::Kind>(k));
    result.timeQueries = host.timeQueries();
    result.automations = host.automations();
    // The chunk traffic was given a reference to the synth, so it has to be destroyed first.
    chunks.reset();
    synth.reset();

    result.audioSeconds = audio;
    result.outputHash = hash;
    for (const MemorySample& sample : result.memory) {
        // Zero stands for no baseline yet. With settle at 30 and readings at 20, 31 and 40
        // seconds, the one at 31 becomes the baseline and the peak is taken from 40 on.
        if (result.memoryBaselineKb == 0 && sample.audioSeconds >= settle) {
            result.memoryBaselineKb = sample.residentKb;
            result.memoryBaselineAt = sample.audioSeconds;
        } else if (result.memoryBaselineKb != 0) {
            result.memoryPeakAfterBaselineKb =
                std::max(result.memoryPeakAfterBaselineKb, sample.residentKb);
        }
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

std::string describe(const SoakResult& r) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "audio " << r.audioSeconds << " s in " << r.wallSeconds << " s wall ("
        << (r.wallSeconds > 0 ? r.audioSeconds / r.wallSeconds : 0) << "x real time), "
        << r.blocks << " blocks (" << r.emptyBlocks << " empty), sizes " << r.smallestBlock
        << ".." << r.largestBlock << "\n";
    // Frames divided by their own rate give seconds: 441000 frames in the second slot print as
    // 10.0.
    out << "  rates: 22050 " << r.rateFrames[0] / 22050.0 << " s, 44100 "
        << r.rateFrames[1] / 44100.0 << " s, 48000 " << r.rateFrames[2] / 48000.0 << " s, 96000 "
        << r.rateFrames[3] / 96000.0 << " s; " << r.reconfigurations << " suspend/resume, "
        << r.callsWhileSuspended << " calls while suspended\n";
    out << "  tempo: " << r.tempoChanges << " changes (" << r.timelessStretches
        << " without time info, " << r.relocations << " relocations), " << r.timeQueries
        << " time queries\n";
    const PerformerCounts& p = r.performer;
    out << "  MIDI: " << p.noteOns << " note-ons, " << p.noteOffs << " note-offs, "
        << p.controllers << " controllers, " << p.bends << " bends, " << p.otherEvents
        << " other, " << p.floods << " floods; " << r.automations << " automations back\n";
    out << "  host: " << p.parameterSets << " parameter sets (" << p.oddParameterValues
        << " odd values), " << p.programSets << " program changes, " << p.sections
        << " sections\n";
    const ChunkCounts& c = r.chunks;
    out << "  chunks: saves " << c.bankSaves << " bank / " << c.programSaves << " program, loads "
        << c.bankLoads << " bank / " << c.programLoads << " program (" << c.damagedLoads
        << " damaged, " << c.cutLoads << " cut), " << c.floatLoads << " float forms, "
        << c.rejectedLoads << " refused, " << c.roundTrips << " round trips, " << c.programSets
        << " programs; mismatches " << c.roundTripMismatches << ", wrong sizes " << c.wrongSizes
        << ", wrong answers " << c.wrongAnswers << "\n";
    out << "  modulator:";
    for (int k = 0; k < ModulatorSource::kKinds; ++k)
        out << " " << ModulatorSource::name(static_cast<ModulatorSource::Kind>(k)) << " "
            << r.modulatorFrames[k];
    out << " frames\n";
    // Six decimals, because a peak slightly above 1 would read as 1.0 with one. The times below go
    // back to one.
    out.precision(6);
    out << "  output: peak " << r.peak << ", non-finite " << r.nonFinite
        << ", beyond 1: " << r.beyondOne;
    if (!r.firstFault.empty()) out << "; first at " << r.firstFault;
    out << "\n";
    out.precision(1);
    for (const SilenceCheck& check : r.silenceChecks) {
        out << "  state after silence at " << check.audioSeconds << " s: " << check.scan.floatsRead
            << " floats, " << check.scan.denormals << " denormal, " << check.scan.nonFinite
            << " non-finite; parameter records " << check.scan.parameterDenormals
            << " denormal\n";
        // A denormal printed in fixed form would show as 0.0, so the value switches to scientific
        // and the stream is then set back.
        for (const DenormalFinding& f : check.scan.first)
            out << "    " << f.where << "[" << f.index << "] = " << std::scientific << f.value
                << std::fixed << "\n";
    }
    // front and back need at least one reading.
    if (!r.memory.empty()) {
        out << "  memory: " << r.memory.front().residentKb << " KB at "
            << r.memory.front().audioSeconds << " s, baseline " << r.memoryBaselineKb
            << " KB at " << r.memoryBaselineAt << " s, peak after it "
            << r.memoryPeakAfterBaselineKb << " KB, last " << r.memory.back().residentKb
            << " KB\n";
    }
    char hashText[32];
    // Padded to 16 digits, so the hashes of two runs line up and can be compared as text.
    std::snprintf(hashText, sizeof hashText, "%016llx",
                  static_cast<unsigned long long>(r.outputHash));
    out << "  output hash " << hashText << "\n";
    return out.str();
}
