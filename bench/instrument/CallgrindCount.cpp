// Only the process calls are counted (--toggle-collect), so loading, setting up and the host's own
// work between blocks stay out without a second run to subtract.
#include "bench/instrument/CallgrindCount.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "bench/instrument/ChildProcess.h"

namespace {

constexpr const char* kCounted = "HostedPlugin::process*";

std::optional<std::uint64_t> numberAfter(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(label, 0) != 0) continue;
        std::istringstream words(line.substr(label.size()));
        std::uint64_t count = 0;
        if (words >> count) return count;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> callgrindTotal(const std::string& text) {
    const std::optional<std::uint64_t> totals = numberAfter(text, "totals:");
    return totals ? totals : numberAfter(text, "summary:");
}

void benchInstructions(const CallgrindSetup& setup, const std::filesystem::path& folder,
                       BenchReport& report) {
    const std::string name = "callgrind.ir_per_frame", unit = "Ir";
    const std::filesystem::path counts = folder / "callgrind.out", log = folder / "valgrind.log";
    const ChildRun child =
        runChild({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + counts.string(),
                  "--log-file=" + log.string(), std::string("--toggle-collect=") + kCounted,
                  setup.marlunePath, "bench", "--play", std::to_string(setup.seconds), "--plugin",
                  setup.pluginPath},
                 ChildOutput::Capture);
    if (!child.started)
        return report.notMeasured(name, unit,
                                  "not measured: valgrind is not installed (Debian's valgrind)");
    if (child.exitCode != 0) return report.notMeasured(name, unit, "not measured: " + child.error);

    std::istringstream played(child.output);
    std::string word;
    double frames = 0.0;
    played >> word >> frames;
    std::ifstream file(counts);
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<std::uint64_t> total = callgrindTotal(text.str());
    if (word != "frames" || frames <= 0.0 || !total)
        return report.notMeasured(name, unit, "not measured: callgrind's output does not read");
    report.measured(name, static_cast<double>(*total) / frames, unit,
                    "instructions inside the process calls per frame: program 0, " +
                        secondsText(setup.seconds) + " at 44100 Hz in blocks of 512");
}
