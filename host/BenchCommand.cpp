// The parts run one after the other in this process, each instance set up afresh; marlune-kernels,
// lv2file and valgrind run as children, whose CPU time the kernel accounts for them.
#include "host/BenchCommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "host/CallgrindCount.h"
#include "host/ChildProcess.h"
#include "host/HeldChordRun.h"
#include "host/HostedPlugin.h"
#include "host/InstanceMemory.h"
#include "host/InstrumentBench.h"
#include "host/MachineDescription.h"
#include "host/PeerBench.h"
#include "host/TemporaryFolder.h"

namespace {

constexpr const char* kKernels = "marlune-kernels";

// Returns the exit status, so a caller can report and leave in one statement. The message goes to
// standard error, since a parent process parses what the child modes print on standard output.
int fail(const std::string& message) {
    std::cerr << "marlune: " << message << '\n';
    return 1;
}

void stage(const char* what) {
    std::cerr << "marlune bench: " << what << '\n';
}

// Spread over the bank, so a quick run still screens unlike programs.
std::vector<int> screenedPrograms(int programs, int wanted) {
    std::vector<int> screened;
    // With 128 programs and 4 wanted the step is 32, giving 0, 32, 64, 96. With 10 and 4 it is 2,
    // and the size check stops after 0, 2, 4, 6. When more are wanted than exist the division
    // gives 0, raised to 1 so that the loop advances and takes the whole bank.
    const int step = std::max(1, programs / std::max(wanted, 1));
    for (int program = 0; program < programs && static_cast<int>(screened.size()) < wanted;
         program += step)
        screened.push_back(program);
    return screened;
}

}  // namespace

// The options are bound to members of this object, which therefore has to stay at its address
// until the command line is parsed; run() relies on the parsed values.
BenchCommand::BenchCommand(CLI::App& app, std::string defaultPlugin, std::string marlunePath)
    : pluginPath(std::move(defaultPlugin)), selfPath(std::move(marlunePath)) {
    command = app.add_subcommand(
        "bench",
        "Measure the instrument's cost in one run, against other vocoders on the same material");
    // The option is kept as well as its value, so lengths() can tell a given --seconds from the
    // default.
    secondsOption = command->add_option("--seconds", seconds,
                                        "Seconds of audio of each full measurement (default 60, "
                                        "1 with --quick)");
    command->add_flag("--quick", quick,
                      "A few seconds in all: short lengths, fewer programs screened, no callgrind");
    command->add_flag("--callgrind", countInstructions,
                      "Count instructions under callgrind in a --quick run too");
    command->add_option("--plugin", pluginPath, "Plug-in binary")->capture_default_str();
    // What valgrind runs: the held chord alone, with the frames played on standard output.
    playOption = command->add_option("--play", playSeconds)->group("");
    // What the bench runs for the memory figures, in a process that has loaded nothing before.
    command->add_flag("--memory", memoryOnly)->group("");
}

BenchCommand::Lengths BenchCommand::lengths() const {
    // Here --seconds changes the instrument's length only; the other parts keep their short fixed
    // lengths. A callgrind length of 0 makes run() skip that stage.
    if (quick)
        return {.instrument = secondsOption->count() ? seconds : 1.0,
                .screen = 0.2,
                .screenedPrograms = 4,
                .sweep = 0.5,
                .memoryPlay = 0.1,
                .peers = 1.0,
                .peerRepeats = 1,
                .callgrind = countInstructions ? 0.2 : 0.0};
    // Screening is capped: --seconds 60 screens for 5 seconds a program, --seconds 2 for 2. The
    // largest int as program count means no limit.
    return {.instrument = seconds,
            .screen = std::min(seconds, 5.0),
            .screenedPrograms = std::numeric_limits<int>::max(),
            .sweep = seconds,
            .memoryPlay = 1.0,
            .peers = seconds,
            .peerRepeats = 3,
            .callgrind = 2.0};
}

// Child mode: the frame count is the only thing printed on standard output.
int BenchCommand::play(const NoiseLoop& noise) const {
    std::string error;
    std::unique_ptr<HeldChordRun> run = HeldChordRun::start(pluginPath, {}, noise, error);
    if (!run) return fail(error);
    const std::int64_t frames = run->framesFor(playSeconds);
    run->play(frames);
    std::cout << "frames " << frames << '\n';
    // A flush that fails, or an earlier failed write, turns into a non-zero exit status, so the
    // parent does not take truncated output for a result.
    return std::cout.flush() ? 0 : 1;
}

// One figure without a value fails the whole run before anything is printed, so the parent gets
// either the full set of lines or an error.
int BenchCommand::measureMemory(const NoiseLoop& noise) const {
    BenchReport report;
    benchInstanceMemory({pluginPath, kInstances, lengths().memoryPlay}, noise, report);
    for (const BenchFigure& figure : report.all())
        if (!figure.value) return fail(figure.note);
    report.printLines(std::cout);
    return std::cout.flush() ? 0 : 1;
}

// Starts this same program again with the hidden --memory flag, because run() has already loaded
// the plug-in here. --quick is passed on since it sets memoryPlay, 0.1 or 1.0; --seconds has no
// effect on that length and is left out.
void BenchCommand::benchMemory(BenchReport& report) const {
    std::vector<std::string> arguments = {selfPath, "bench", "--memory", "--plugin", pluginPath};
    if (quick) arguments.push_back("--quick");
    const ChildRun child = runChild(arguments, ChildOutput::Capture);
    if (child.exitCode != 0) return instanceMemoryNotMeasured(report, child.error);
    report.addLines(child.output, "");
}

void BenchCommand::benchKernels(BenchReport& report) const {
    // For /opt/bin/marlune this is /opt/bin/marlune-kernels.
    const std::filesystem::path kernels = std::filesystem::path(selfPath).parent_path() / kKernels;
    std::error_code status;
    // The error_code overload makes a folder that cannot be examined count as a missing program
    // instead of throwing.
    if (!std::filesystem::exists(kernels, status))
        return report.notMeasured("kernels", "", "not measured: no marlune-kernels beside marlune");
    std::vector<std::string> arguments = {kernels.string()};
    if (quick) arguments.push_back("--quick");
    const ChildRun child = runChild(arguments, ChildOutput::Capture);
    if (child.exitCode != 0)
        return report.notMeasured("kernels", "", "not measured: " + child.error);
    // A clean exit is not enough: output without a single recognised figure is reported too, so
    // the kernels do not silently drop out of the report.
    if (report.addLines(child.output, "from marlune-kernels") == 0)
        report.notMeasured("kernels", "", "not measured: marlune-kernels printed no figure");
}

int BenchCommand::run() {
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well.
    if (!(seconds > 0.0 && seconds <= kMaxSeconds))
        return fail("--seconds " + secondsOption->as<std::string>() +
                    " is out of range: above 0 up to 3600");
    const NoiseLoop noise;
    // The child modes return before the heading below is printed, which would otherwise mix with
    // the lines their parent reads.
    if (playOption->count()) return play(noise);
    if (memoryOnly) return measureMemory(noise);

    std::string error;
    std::vector<std::string> names;
    {
        // Loaded only to copy out the program names; the scope ends its life before any
        // measurement starts.
        const std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(pluginPath, error);
        if (!plugin) return fail(error);
        plugin->open();
        for (VstInt32 i = 0; i < plugin->effect()->numPrograms; ++i)
            names.push_back(plugin->programNameIndexed(i));
        if (names.empty()) return fail(pluginPath + ": the plug-in has no programs");
    }
    // Shared by the peer and callgrind stages, so it has to outlive both.
    std::optional<TemporaryFolder> folder = TemporaryFolder::create("marlune-bench", error);
    if (!folder) return fail(error);

    std::cout << "marlune bench on " << machineDescription() << '\n'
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
    benchKernels(report);

    stage("memory");
    benchMemory(report);

    stage("other vocoders");
    PeerBenchSetup peers;
    peers.seconds = length.peers;
    peers.repeats = length.peerRepeats;
    // Available only once instrument.run() has finished, so the instrument stage must stay ahead
    // of this one.
    peers.ourCpuPerSecond = instrument.reference();
    peers.ourName = "ours on program 0 (synthesizer included)";
    benchPeers(peers, noise, folder->path(), report);

    if (length.callgrind > 0.0) {
        stage("instructions under callgrind");
        benchInstructions({selfPath, pluginPath, length.callgrind}, folder->path(), report);
    }

    // Figures are gathered through the stages and printed together here. A part marked as not
    // measured does not change the exit status; only failed output does.
    report.print(std::cout);
    return std::cout.flush() ? 0 : 1;
}
