// Only the process calls are counted (--toggle-collect), so loading, setting up and the host's own
// work between blocks stay out without a second run to subtract.
#include "bench/instrument/CallgrindCount.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/instrument/ChildProcess.h"

namespace {

// Runs marlune under valgrind and turns the instruction total into a cost per audio frame.
// benchInstructions asks countPerFrame for each program and block size it needs; that builds the
// --play command, and callgrindPerFrame runs it, takes the frames played from its standard output
// and the total from the file callgrind writes, and divides. Each run uses the same two file
// names, so two runs must not share a folder at the same time.
constexpr const char* kCounted = "HostedPlugin::process*";
constexpr int kUsualProgram = 0;
constexpr int kUsualBlock = 512;

std::optional<std::uint64_t> numberAfter(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 can match only at the start of the line, which makes this a prefix
        // test.
        if (line.rfind(label, 0) != 0) continue;
        std::istringstream words(line.substr(label.size()));
        std::uint64_t count = 0;
        // Only the first number counts: "totals: 900 40" gives 900. A labelled line with no number
        // after it is passed over and the search goes on.
        if (words >> count) return count;
    }
    return std::nullopt;
}

FrameCount countPerFrame(const CallgrindSetup& setup, int program, int block,
                         const std::filesystem::path& folder) {
    return callgrindPerFrame({setup.marlunePath, "bench", "--play", std::to_string(setup.seconds),
                              "--program", std::to_string(program), "--block",
                              std::to_string(block), "--plugin", setup.pluginPath},
                             kCounted, folder);
}

std::string countText(const CallgrindSetup& setup, int program, int block) {
    return "program " + std::to_string(program) + ", " + secondsText(setup.seconds) +
           " at 44100 Hz in blocks of " + std::to_string(block);
}

}  // namespace

FrameCount callgrindPerFrame(const std::vector<std::string>& command, const std::string& counted,
                             const std::filesystem::path& folder) {
    const std::filesystem::path counts = folder / "callgrind.out", log = folder / "valgrind.log";
    std::vector<std::string> arguments = {"valgrind", "--tool=callgrind",
                                          "--callgrind-out-file=" + counts.string(),
                                          "--log-file=" + log.string(),
                                          "--toggle-collect=" + counted};
    // The command goes last because valgrind hands everything after the program's name to that
    // program, so its own options have to stand before it.
    arguments.insert(arguments.end(), command.begin(), command.end());
    const ChildRun child = runChild(arguments, ChildOutput::Capture);
    // Tested before exitCode, which is -1 here too and would hide that valgrind never ran.
    if (!child.started)
        return {std::nullopt, "not measured: valgrind is not installed (Debian's valgrind)"};
    if (child.exitCode != 0) return {std::nullopt, "not measured: " + child.error};

    std::istringstream played(child.output);
    std::string word;
    double frames = 0.0;
    played >> word >> frames;
    std::ifstream file(counts);
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<std::uint64_t> total = callgrindTotal(text.str());
    // Catches output that does not begin with "frames", a count that is missing or 0, which must
    // not reach the division, and an output file with no total. A file that did not open leaves
    // text empty and so ends here as well.
    if (word != "frames" || frames <= 0.0 || !total)
        return {std::nullopt, "not measured: callgrind's output does not read"};
    // A total of 88576000 over 88576 frames gives 1000 instructions a frame.
    return {static_cast<double>(*total) / frames, ""};
}

std::optional<std::uint64_t> callgrindTotal(const std::string& text) {
    const std::optional<std::uint64_t> totals = numberAfter(text, "totals:");
    return totals ? totals : numberAfter(text, "summary:");
}

void benchInstructions(const CallgrindSetup& setup, const std::filesystem::path& folder,
                       BenchReport& report) {
    const std::string unit = "Ir";
    const FrameCount usual = countPerFrame(setup, kUsualProgram, kUsualBlock, folder);
    if (usual.perFrame)
        report.measured("callgrind.ir_per_frame", *usual.perFrame, unit,
                        "instructions inside the process calls per frame: " +
                            countText(setup, kUsualProgram, kUsualBlock));
    else
        report.notMeasured("callgrind.ir_per_frame", unit, usual.why);

    // The reference is counted ahead of the block loop, although its size comes last in kBlocks,
    // because the other sizes need it for their ratio.
    for (int program : CallgrindSetup::kPrograms) {
        const FrameCount reference =
            countPerFrame(setup, program, CallgrindSetup::kReferenceBlock, folder);
        for (int block : CallgrindSetup::kBlocks) {
            const std::string name = "callgrind.program" + std::to_string(program) + ".block" +
                                     std::to_string(block) + ".ir_per_frame";
            // Counts already taken are used again: the reference at 4096 and, for program 0, the
            // usual run at 512. Twelve valgrind runs thus fill thirteen figures.
            const FrameCount count = block == CallgrindSetup::kReferenceBlock ? reference
                                     : program == kUsualProgram && block == kUsualBlock
                                         ? usual
                                         : countPerFrame(setup, program, block, folder);
            if (!count.perFrame) {
                report.notMeasured(name, unit, count.why);
                continue;
            }
            std::string note = countText(setup, program, block);
            // Without a reference the count is still reported, only with no ratio. A count of 1200
            // against a reference of 1000 adds " (1.200x blocks of 4096)".
            if (reference.perFrame && block != CallgrindSetup::kReferenceBlock) {
                char ratio[48];
                std::snprintf(ratio, sizeof(ratio), " (%.3fx blocks of %d)",
                              *count.perFrame / *reference.perFrame,
                              CallgrindSetup::kReferenceBlock);
                note += ratio;
            }
            report.measured(name, *count.perFrame, unit, note);
        }
    }
}
