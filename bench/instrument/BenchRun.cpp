// The parts run one after the other in this process, each instance set up afresh; marlune-kernels,
// lv2file and valgrind run as children, whose CPU time the kernel accounts for them.
#include "bench/instrument/BenchRun.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "bench/instrument/CallgrindCount.h"
#include "bench/instrument/ChildProcess.h"
#include "bench/instrument/HeldChordRun.h"
#include "bench/instrument/InstanceMemory.h"
#include "bench/instrument/InstrumentBench.h"
#include "bench/instrument/MachineDescription.h"
#include "bench/instrument/PeerBench.h"
#include "bench/instrument/TemporaryFolder.h"
#include "host/HostedPlugin.h"

namespace {

// Runs the bench's stages in sequence into one BenchReport and prints it at the end. run first
// loads the plug-in just for its program names, then has InstrumentBench measure it, starts the
// programs beside marlune and marlune itself as children, and hands the peers stage the reference
// figure of the instrument stage, which therefore has to come first. Children's figures travel as
// text lines: measureMemory prints them in one process and benchMemory reads them back in another.
// A child that fails leaves a note in the report and the later stages still run.
constexpr const char* kKernels = "marlune-kernels";
constexpr const char* kFormats = "marlune-formats";

// Spread over the bank, so a quick run still screens unlike programs.
std::vector<int> screenedPrograms(int programs, int wanted) {
    // With 128 programs and 4 wanted the step is 32, which picks 0, 32, 64 and 96. When more are
    // wanted than the bank holds, the division gives 0 and the outer floor of 1 takes each program
    // once. The inner floor keeps a wanted count of 0 from dividing by zero; the loop then picks
    // none.
    std::vector<int> screened;
    const int step = std::max(1, programs / std::max(wanted, 1));
    for (int program = 0; program < programs && static_cast<int>(screened.size()) < wanted;
         program += step)
        screened.push_back(program);
    return screened;
}

}  // namespace

// A quick run heeds the seconds option in the instrument stage alone, and there only if it was
// given, because the default of 60 would defeat the point of --quick.
BenchRun::Lengths BenchRun::lengths() const {
    const double seconds = options.seconds;
    if (options.quick)
        return {.instrument = options.secondsGiven ? seconds : 1.0,
                .screen = 0.2,
                .screenedPrograms = 4,
                .sweep = 0.5,
                .memoryPlay = 0.1,
                .peers = 1.0,
                .peerRepeats = 1,
                .callgrind = options.countInstructions ? 0.2 : 0.0};
    // At the default 60 s the screen is cut to 5 s; with 3 s given, the screen, instrument, sweep
    // and peers all get 3. The largest int for screenedPrograms makes screenedPrograms() step by 1
    // to the end of the bank.
    return {.instrument = seconds,
            .screen = std::min(seconds, 5.0),
            .screenedPrograms = std::numeric_limits<int>::max(),
            .sweep = seconds,
            // Once round the delay's line of 2^20 frames: storage becomes resident as it is
            // first written, so a shorter play would count the line short.
            .memoryPlay = 24.0,
            .peers = seconds,
            .peerRepeats = 3,
            .callgrind = 2.0};
}

bool BenchRun::play(const HeldChordSetup& setup, double seconds, std::ostream& out,
                    std::string& error) const {
    std::unique_ptr<HeldChordRun> run =
        HeldChordRun::start(options.pluginPath, setup, noise, error);
    if (!run) return false;
    const std::int64_t frames = run->framesFor(seconds);
    run->play(frames);
    // callgrindPerFrame parses this line, so it has to stay the first thing printed, the word and
    // then the number. The count is of whole blocks: 2 s at 44100 Hz in blocks of 512 prints
    // 88576, not 88200.
    out << "frames " << frames << '\n';
    return true;
}

bool BenchRun::measureMemory(std::ostream& out, std::string& error) const {
    BenchReport report;
    benchInstanceMemory({options.pluginPath, kInstances, lengths().memoryPlay}, noise, report);
    // Nothing is printed until each figure is known to have a value, so the reading process never
    // gets half a set. The note passed on as the error already starts with "not measured: ".
    for (const BenchFigure& figure : report.all()) {
        if (!figure.value) {
            error = figure.note;
            return false;
        }
    }
    report.printLines(out);
    return true;
}

// Measured in a child because this process has already loaded the plug-in, and pages still
// resident from that could hide part of what a first instance costs.
void BenchRun::benchMemory(BenchReport& report) const {
    std::vector<std::string> arguments = {options.marlunePath, "bench", "--memory", "--plugin",
                                          options.pluginPath};
    if (options.quick) arguments.push_back("--quick");
    const ChildRun child = runChild(arguments, ChildOutput::Capture);
    // exitCode is -1 both for a program that never started and for one a signal ended, so this one
    // test covers those and a nonzero status.
    if (child.exitCode != 0) return instanceMemoryNotMeasured(report, child.error);
    report.addLines(child.output, "");
}

void BenchRun::benchBeside(const char* program, const std::string& figures,
                           std::vector<std::string> arguments, BenchReport& report) const {
    const std::filesystem::path path =
        std::filesystem::path(options.marlunePath).parent_path() / program;
    std::error_code status;
    // The overload with an error code returns false instead of throwing, so a folder that cannot
    // be searched counts as a missing program.
    if (!std::filesystem::exists(path, status))
        return report.notMeasured(figures, "",
                                  std::string("not measured: no ") + program + " beside marlune");
    arguments.insert(arguments.begin(), path.string());
    if (options.quick) arguments.push_back("--quick");
    const ChildRun child = runChild(arguments, ChildOutput::Capture);
    if (child.exitCode != 0)
        return report.notMeasured(figures, "", "not measured: " + child.error);
    // A child can succeed and still print no line that reads as a figure; the entry added here
    // keeps the stage from vanishing from the report.
    if (report.addLines(child.output, std::string("from ") + program) == 0)
        report.notMeasured(figures, "",
                           std::string("not measured: ") + program + " printed no figure");
}

bool BenchRun::run(std::ostream& out, std::ostream& progress, std::string& error) const {
    const std::string& pluginPath = options.pluginPath;
    std::vector<std::string> names;
    {
        // The plug-in lives only inside these braces and is released before the first stage; the
        // names are what outlives it.
        const std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(pluginPath, error);
        if (!plugin) return false;
        plugin->open();
        for (VstInt32 i = 0; i < plugin->effect()->numPrograms; ++i)
            names.push_back(plugin->programNameIndexed(i));
        // HeldChordRun::start would refuse even program 0 in an empty bank, so the run ends before
        // any stage starts.
        if (names.empty()) {
            error = pluginPath + ": the plug-in has no programs";
            return false;
        }
    }
    std::optional<TemporaryFolder> folder = TemporaryFolder::create("marlune-bench", error);
    if (!folder) return false;

    const auto stage = [&progress](const char* what) {
        progress << "marlune bench: " << what << '\n';
    };
    // Flushed so that the heading shows at once; the report itself follows only after the last
    // stage.
    out << "marlune bench on " << machineDescription() << '\n'
        << "plug-in: " << pluginPath << "\n\n"
        << std::flush;
    const Lengths length = lengths();
    BenchReport report;

    stage("the whole instrument");
    const InstrumentBenchSetup instrumentSetup{
        .pluginPath = pluginPath,
        .seconds = length.instrument,
        .screenSeconds = length.screen,
        .screened = screenedPrograms(static_cast<int>(names.size()), length.screenedPrograms),
        .programNames = names,
        .sweepSeconds = length.sweep};
    InstrumentBench instrument(instrumentSetup, noise);
    instrument.run(report);

    stage("the kernels");
    benchBeside(kKernels, "kernels", {}, report);

    stage("the formats");
    std::vector<std::string> formatOptions;
    // benchBeside adds --quick after these, so a quick run with both options set passes
    // --callgrind --seconds 5.000000 --quick.
    if (options.quick && options.countInstructions) formatOptions.push_back("--callgrind");
    if (options.secondsGiven) formatOptions.insert(formatOptions.end(),
                                                   {"--seconds", std::to_string(options.seconds)});
    benchBeside(kFormats, "formats", formatOptions, report);

    stage("memory");
    benchMemory(report);

    stage("other vocoders");
    PeerBenchSetup peers;
    peers.seconds = length.peers;
    peers.repeats = length.peerRepeats;
    peers.ourCpuPerSecond = instrument.reference();
    peers.ourName = "ours on program 0 (synthesizer included)";
    benchPeers(peers, noise, folder->path(), report);

    if (length.callgrind > 0.0) {
        stage("instructions under callgrind");
        benchInstructions({options.marlunePath, pluginPath, length.callgrind}, folder->path(),
                          report);
    }

    report.print(out);
    return true;
}
