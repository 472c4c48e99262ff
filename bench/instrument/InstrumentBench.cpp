// Each measurement has an instance of its own, set up afresh, so none inherits another's state.
#include "bench/instrument/InstrumentBench.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times a held chord in the plug-in, with a new run for each timing. Short screening rounds find
// the dearest of the listed programs, which is then timed at full length as program 0 is; the
// other block sizes and the high rate follow on program 0. Each timing goes through cpuPerSecond,
// which answers CPU seconds per second of audio, so its inverse is the realtime factor. A reported
// figure that cannot be timed becomes a not-measured entry and the bench goes on. Program 0's cost
// is also kept, and reference() answers it after run.
constexpr double kWarmUpSeconds = 1.0;
constexpr int kScreenRounds = 2;

std::string setupText(const HeldChordSetup& setup, double seconds) {
    return secondsText(seconds) + " at " + std::to_string(setup.sampleRate) + " Hz in blocks of " +
           std::to_string(setup.blockSize);
}

}  // namespace

// Both arguments are kept by reference, so the caller's setup and noise must outlive the bench.
InstrumentBench::InstrumentBench(const InstrumentBenchSetup& setup, const NoiseLoop& modulator)
    : job(setup), noise(modulator) {}

std::optional<double> InstrumentBench::cpuPerSecond(const HeldChordSetup& setup, double seconds,
                                                    std::string& error) const {
    std::unique_ptr<HeldChordRun> run = HeldChordRun::start(job.pluginPath, setup, noise, error);
    if (!run) return std::nullopt;
    run->play(run->framesFor(kWarmUpSeconds));
    return run->cpuPerSecond(seconds);
}

std::string InstrumentBench::programText(int program) const {
    // A negative program turns into a huge index here, so the one comparison below rejects both
    // ends and such a program goes by its number alone.
    const auto index = static_cast<std::size_t>(program);
    return "program " + std::to_string(program) +
           (index < job.programNames.size() ? " \"" + job.programNames[index] + "\"" : "");
}

void InstrumentBench::addCost(BenchReport& report, const std::string& name,
                              const HeldChordSetup& setup, double seconds,
                              const std::string& what) {
    std::string error;
    const std::optional<double> cpu = cpuPerSecond(setup, seconds, error);
    if (!cpu) {
        report.notMeasured(name + ".cpu", "s/s", "not measured: " + error);
        return;
    }
    char realtime[32];
    // A cost of 0.02 s/s reads "50.0x realtime".
    std::snprintf(realtime, sizeof(realtime), "%.1fx realtime", 1.0 / *cpu);
    report.measured(name + ".cpu", *cpu, "s/s",
                    what + ", " + setupText(setup, seconds) + " (" + realtime + ")");
}

void InstrumentBench::run(BenchReport& report) {
    std::string error;
    // Each program's least cost over the rounds, so that one disturbed screen cannot pick it.
    std::vector<std::optional<double>> least(job.screened.size());
    // The rounds are the outer loop, so a program's timings lie a whole pass over the list apart
    // and one busy spell is less likely to hit both.
    for (int round = 0; round < kScreenRounds; ++round) {
        for (std::size_t i = 0; i < job.screened.size(); ++i) {
            const std::optional<double> cost =
                cpuPerSecond({job.screened[i], kRate, kBlock}, job.screenSeconds, error);
            // The first cost stands as its own minimum: 0.031 and then 0.027 leave 0.027. A failed
            // timing changes nothing, so a program that never ran stays empty and drops out of the
            // choice below.
            if (cost) least[i] = std::min(least[i].value_or(*cost), *cost);
        }
    }
    std::optional<int> dearest;
    double dearestCost = 0.0;
    for (std::size_t i = 0; i < job.screened.size(); ++i) {
        // The comparison is strict, so of equal costs the program listed first wins: 0.020, 0.035,
        // 0.035 picks the second.
        if (least[i] && (!dearest || *least[i] > dearestCost)) {
            dearest = job.screened[i];
            dearestCost = *least[i];
        }
    }

    const std::optional<double> zero = cpuPerSecond({0, kRate, kBlock}, job.seconds, error);
    const HeldChordSetup reference{0, kRate, kBlock};
    if (zero) {
        programZero = zero;
        report.measured("instrument.program0.cpu", *zero, "s/s",
                        programText(0) + ", " + setupText(reference, job.seconds));
        report.measured("instrument.program0.realtime", 1.0 / *zero, "x",
                        "seconds of audio per CPU second");
    } else {
        report.notMeasured("instrument.program0.cpu", "s/s", "not measured: " + error);
        report.notMeasured("instrument.program0.realtime", "x", "not measured: " + error);
    }

    // Screening only chooses the program; the cost reported is timed anew over the full length, so
    // it compares with program 0's.
    const std::optional<double> dear =
        dearest ? cpuPerSecond({*dearest, kRate, kBlock}, job.seconds, error) : std::nullopt;
    if (dear) {
        const std::string screening = "the dearest of " + std::to_string(job.screened.size()) +
                                      " programs screened " + std::to_string(kScreenRounds) +
                                      " times for " + secondsText(job.screenSeconds) + " each";
        report.measured("instrument.costliest.program", *dearest, "#", screening);
        report.measured(
            "instrument.costliest.cpu", *dear, "s/s",
            programText(*dearest) + ", " + setupText({*dearest, kRate, kBlock}, job.seconds));
        report.measured("instrument.costliest.realtime", 1.0 / *dear, "x",
                        "seconds of audio per CPU second");
    } else {
        report.notMeasured("instrument.costliest.program", "#", "not measured: " + error);
        report.notMeasured("instrument.costliest.cpu", "s/s", "not measured: " + error);
        report.notMeasured("instrument.costliest.realtime", "x", "not measured: " + error);
    }

    // kBlock is not among the swept sizes, since program 0 at that size was already timed above.
    for (int block : kSweptBlocks)
        addCost(report, "instrument.block" + std::to_string(block), {0, kRate, block},
                job.sweepSeconds, programText(0));
    addCost(report, "instrument.rate" + std::to_string(kHighRate), {0, kHighRate, kBlock},
            job.sweepSeconds, programText(0));
}
