// The bench's options; the measuring is the bench's own.
#include "cli/BenchCommand.h"

#include <iostream>

#include "bench/instrument/BenchRun.h"
#include "bench/instrument/HeldChordRun.h"
#include "cli/PluginOption.h"

// Binds each option straight to a field, so the parser fills them before run() reads them, and an
// option left out keeps the default from the header or the context. run() checks the length, packs
// the fields into a BenchRun and picks one of three modes: the held chord, the memory figures or
// the full bench. The options in the empty group work but stay out of the help.
BenchCommand::BenchCommand(CLI::App& subcommand, const CommandContext& context)
    : pluginPath(context.defaultPlugin), selfPath(context.selfPath) {
    // Kept for run(), which needs to know whether the option was given: an explicit 60 and the
    // default 60 look the same in the field.
    secondsOption = subcommand.add_option("--seconds", seconds,
                                          "Seconds of audio of each full measurement (default "
                                          "60, 1 with --quick)");
    subcommand.add_flag("--quick", quick,
                        "A few seconds in all: short lengths, fewer programs screened, no "
                        "callgrind");
    subcommand.add_flag("--callgrind", countInstructions,
                        "Count instructions under callgrind in a --quick run too");
    addPluginOption(subcommand, pluginPath);
    // What valgrind runs: the held chord alone, with the frames played on standard output.
    playOption = subcommand.add_option("--play", playSeconds)->group("");
    subcommand.add_option("--program", playProgram)->group("");
    subcommand.add_option("--block", playBlock)->group("");
    // What the bench runs for the memory figures, in a process that has loaded nothing before.
    subcommand.add_flag("--memory", memoryOnly)->group("");
}

int BenchCommand::run() {
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(seconds > 0.0 && seconds <= BenchRun::kMaxSeconds))
        return fail("--seconds " + secondsOption->as<std::string>() +
                    " is out of range: above 0 up to 3600");
    const BenchRun bench({.pluginPath = pluginPath,
                          .marlunePath = selfPath,
                          .seconds = seconds,
                          .secondsGiven = secondsOption->count() > 0,
                          .quick = quick,
                          .countInstructions = countInstructions});
    std::string error;
    bool measured = false;
    // Chosen by presence, not value, so --play 0 still selects it, and it wins over --memory when
    // both are given.
    if (playOption->count())
        measured = bench.play({playProgram, HeldChordSetup{}.sampleRate, playBlock}, playSeconds,
                              std::cout, error);
    else if (memoryOnly)
        measured = bench.measureMemory(std::cout, error);
    else
        measured = bench.run(std::cout, std::cerr, error);
    if (!measured) return fail(error);
    // A failed write, such as to a full disk, may show only at the flush; it then gives exit code
    // 1.
    return std::cout.flush() ? 0 : 1;
}
