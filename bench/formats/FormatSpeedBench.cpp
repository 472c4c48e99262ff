// marlune-formats: the instrument in each of its formats side by side, the held chord over the
// noise through the test hosts' rigs, each format's cost per frame against VST 2.4's: CPU seconds
// per second of audio, and instructions per output frame counted by callgrind inside the
// format's own process call. `marlune bench` runs it from beside itself.
//   marlune-formats [--quick] [--callgrind] [--seconds S]
//   marlune-formats --play FORMAT PROGRAM BLOCK SECONDS   (what callgrind runs)
#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/formats/FormatInstances.h"
#include "bench/instrument/BenchReport.h"
#include "bench/instrument/CallgrindCount.h"
#include "bench/instrument/CpuClock.h"
#include "bench/instrument/NoiseLoop.h"
#include "bench/instrument/TemporaryFolder.h"

namespace {

// Measures what the formats cost against each other in two ways, CPU time and instruction counts,
// over each chosen program and block size. The timing plays all the formats by turns in this
// process; the counting starts this program again with --play for a single format, under
// callgrind. Both walk the same table of formats, whose first entry is the reference for the
// percentages. Figures gather in one report, printed as lines at the end.
struct Format {
    const char* name;
    const char* title;
    const char* counted;  // the format's process call, as callgrind names it
};

// VST 2.4 has to stay first: the timing takes index 0 as the reference, and the counting needs its
// figure before the others are compared with it.
constexpr Format kFormats[] = {
    {"vst2", "VST 2.4", "HostedPlugin::process(float**, float**, int)"},
    {"clap", "CLAP", "ClapInstrument::process(clap_process const&)"},
    {"vst3", "VST3", "vst3::Vst3Processor::process(vst3::ProcessData&)"},
    {"lv2", "LV2", "Lv2Instrument::run(unsigned int)"},
};
constexpr int kRounds = 6;          // the timings interleave, and each format keeps its least
constexpr double kWarmUp = 0.25;    // seconds played before the timing
constexpr double kCallgrind = 2.0;  // seconds of each count

// The defaults give 2 programs by 3 block sizes by 4 formats, so 24 timings and 24 counts. seconds
// is the audio timed for one format in one such setting, shared among the rounds: 60 makes six
// turns of about 10 s.
struct Options {
    bool quick = false;
    bool countInstructions = true;
    double seconds = 60.0;
    std::vector<int> programs = {0, 6};
    std::vector<int> blocks = {16, 64, 512};
};

// Whole blocks, rounded down but at least one: 0.25 s in blocks of 64 is 172.3, so 172.
int blocksFor(double seconds, int block) {
    return std::max(1, static_cast<int>(seconds * PlayingInstance::kRate / block));
}

// For example formats.clap.program6.block64.cpu.
std::string figureName(const Format& format, int program, int block, const char* what) {
    return std::string("formats.") + format.name + ".program" + std::to_string(program) +
           ".block" + std::to_string(block) + "." + what;
}

// 0.012 against 0.010 reads ", +20.0 % on VST 2.4". Without a reference the note simply has no
// comparison.
std::string against(double value, std::optional<double> reference) {
    if (!reference) return "";
    char text[48];
    std::snprintf(text, sizeof(text), ", %+.1f %% on VST 2.4", 100.0 * (value / *reference - 1.0));
    return text;
}

// CPU seconds per second of audio of every format on one program and block size, the formats
// taking turns so that the machine's drift falls on all of them alike.
void timeFormats(const Options& options, int program, int block, const NoiseLoop& noise,
                 BenchReport& report) {
    // Both lists run parallel to kFormats: a format that fails still adds a null and its error, so
    // one index serves all three.
    std::vector<std::unique_ptr<PlayingInstance>> instances;
    std::vector<std::string> errors;
    for (const Format& format : kFormats) {
        std::string error;
        instances.push_back(makeInstance(format.name, noise, error, {program, block}));
        // Played before the clock is read, so the start of the notes and the first touch of the
        // buffers stay out of the timing.
        if (instances.back()) instances.back()->play(blocksFor(kWarmUp, block));
        errors.push_back(error);
    }
    const int blocks = blocksFor(options.seconds / kRounds, block);
    // The audio really played, not the time asked for: 10 s in blocks of 512 is 861 blocks, or
    // 9.996 s. Dividing by the requested time would make the cost look too low.
    const double audio = static_cast<double>(blocks) * block / PlayingInstance::kRate;
    // Starts at the largest double so that the first turn always replaces it.
    std::vector<double> least(instances.size(), std::numeric_limits<double>::max());
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t f = 0; f < instances.size(); ++f) {
            if (!instances[f]) continue;
            const double start = processCpuSeconds();
            instances[f]->play(blocks);
            // The least is kept because disturbance from the rest of the machine can only add to a
            // turn.
            least[f] = std::min(least[f], (processCpuSeconds() - start) / audio);
        }
    // Taken after the last round, when the least is final. If VST 2.4 did not start there is no
    // reference, and the others are reported without a percentage.
    const std::optional<double> reference =
        instances[0] ? std::optional<double>(least[0]) : std::nullopt;
    for (std::size_t f = 0; f < instances.size(); ++f) {
        const std::string name = figureName(kFormats[f], program, block, "cpu");
        if (!instances[f]) {
            report.notMeasured(name, "s/s", "not measured: " + errors[f]);
            continue;
        }
        report.measured(name, least[f], "s/s",
                        std::string(kFormats[f].title) + ", program " + std::to_string(program) +
                            ", blocks of " + std::to_string(block) + ", least of " +
                            std::to_string(kRounds) + " turns of " + secondsText(audio) +
                            (f ? against(least[f], reference) : ""));
    }
}

// Each count is a fresh process with one format in it, so nothing of another format is counted.
// The reference is set on the first pass of the loop; if that count fails it stays empty and the
// later notes leave the comparison out.
void countFormats(const std::string& self, int program, int block,
                  const std::filesystem::path& folder, BenchReport& report) {
    std::optional<double> reference;
    for (const Format& format : kFormats) {
        const FrameCount count = callgrindPerFrame(
            {self, "--play", format.name, std::to_string(program), std::to_string(block),
             std::to_string(kCallgrind)},
            format.counted, folder);
        const std::string name = figureName(format, program, block, "ir_per_frame");
        if (!count.perFrame) {
            report.notMeasured(name, "Ir", count.why);
            continue;
        }
        // Compares addresses, which works because the loop goes over the table by reference.
        const bool isReference = &format == &kFormats[0];
        if (isReference) reference = count.perFrame;
        report.measured(name, *count.perFrame, "Ir",
                        std::string(format.title) + " process calls, program " +
                            std::to_string(program) + ", " + secondsText(kCallgrind) +
                            " in blocks of " + std::to_string(block) +
                            (isReference ? "" : against(*count.perFrame, reference)));
    }
}

// The run that callgrind watches. It has no warm-up, so the first block with the chord is part of
// what is played. Errors go to standard error with exit code 1, apart from the frame count on
// standard output.
int play(const std::string& format, int program, int block, double seconds) {
    const NoiseLoop noise;
    std::string error;
    const std::unique_ptr<PlayingInstance> instance =
        makeInstance(format, noise, error, {program, block});
    if (!instance) {
        std::cerr << "marlune-formats: " << error << '\n';
        return 1;
    }
    const int blocks = blocksFor(seconds, block);
    instance->play(blocks);
    // The frames in whole blocks: 2 s in blocks of 64 is 1378 blocks, so 88192.
    std::cout << "frames " << static_cast<long long>(blocks) * block << '\n';
    return 0;
}

// Returns nothing for an unknown argument or one that lacks its value. A number that cannot be
// read throws instead, and main turns both into the usage text.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    bool callgrindAsked = false, secondsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick")
            options.quick = true;
        else if (argument == "--callgrind")
            callgrindAsked = true;
        else if (argument == "--seconds" && i + 1 < argc) {
            options.seconds = std::stod(argv[++i]);
            secondsGiven = true;
        }
        else
            return std::nullopt;
    }
    // Applied after the loop so that the order of the arguments does not matter: --seconds before
    // or after --quick still wins over 0.2. --callgrind has an effect only here, as a full run
    // counts anyway.
    if (options.quick) {
        if (!secondsGiven) options.seconds = 0.2;
        options.countInstructions = callgrindAsked;
        options.programs = {0};
        options.blocks = {64};
    }
    // Written as a negation so that NaN, which fails any comparison, is refused too.
    if (!(options.seconds > 0.0)) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options;
    try {
        // Looked for before parse, which does not know --play and would refuse it.
        if (argc == 6 && std::string(argv[1]) == "--play")
            return play(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), std::stod(argv[5]));
        options = parse(argc, argv);
    } catch (const std::exception&) {
    }
    if (!options) {
        std::cerr << "usage: marlune-formats [--quick] [--callgrind] [--seconds S]\n"
                     "       marlune-formats --play FORMAT PROGRAM BLOCK SECONDS\n";
        return 2;
    }
    const NoiseLoop noise;
    BenchReport report;
    for (int program : options->programs)
        for (int block : options->blocks) timeFormats(*options, program, block, noise, report);
    if (options->countInstructions) {
        std::string error;
        // Held to the end of this block, so the folder is there for all the counts.
        std::optional<TemporaryFolder> folder = TemporaryFolder::create("marlune-formats", error);
        if (!folder) {
            std::cerr << "marlune-formats: " << error << '\n';
            return 1;
        }
        // The link is resolved here because /proc/self/exe means whichever process opens it, and
        // under callgrind that is no longer this program.
        for (int program : options->programs)
            for (int block : options->blocks)
                countFormats(std::filesystem::read_symlink("/proc/self/exe").string(), program,
                             block, folder->path(), report);
    }
    report.printLines(std::cout);
    return 0;
}
