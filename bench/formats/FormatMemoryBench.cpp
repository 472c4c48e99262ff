// The resident memory each instance adds in every format, as a session with one instrument on
// many tracks holds it. Each format runs in a process of its own (this program again, given the
// format), since one that had a module loaded before keeps that memory and would count it short.
//   format_memory_bench [--instances N] [--play SECONDS] [FORMAT]
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/formats/FormatInstances.h"
#include "bench/instrument/BenchReport.h"
#include "bench/instrument/ChildProcess.h"
#include "bench/instrument/NoiseLoop.h"
#include "bench/instrument/ResidentMemory.h"

namespace {

constexpr double kKiB = 1024.0;

struct Options {
    int instances = 16;
    // Once round the longest line of the effects (2^20 frames), so every buffer is written.
    double playSeconds = 24.0;
    std::string format;  // empty: every format, each in a child
};

using Instances = std::vector<std::unique_ptr<PlayingInstance>>;

// What each of `count` more instances adds to the resident size, with the first one made and
// all of them alive and played; the first one's share in first. They stay in `instances`, so
// that what is measured next takes no memory they freed.
std::optional<double> perInstance(int count,
                                  const std::function<std::unique_ptr<PlayingInstance>()>& make,
                                  int blocks, Instances& instances, std::optional<double>& first,
                                  std::string& error) {
    const std::optional<std::int64_t> before = residentBytes();
    std::optional<std::int64_t> withOne;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<PlayingInstance> instance = make();
        if (!instance) return std::nullopt;
        instance->play(blocks);
        instances.push_back(std::move(instance));
        if (i == 0) withOne = residentBytes();
    }
    for (const std::unique_ptr<PlayingInstance>& instance : instances) instance->play(blocks);
    const std::optional<std::int64_t> withAll = residentBytes();
    if (!before || !withOne || !withAll) {
        error = "/proc/self/statm cannot be read";
        return std::nullopt;
    }
    first = static_cast<double>(*withOne - *before) / kKiB;
    return static_cast<double>(*withAll - *withOne) / kKiB / (count - 1);
}

// The figures of one format in this process.
void measure(const Options& options, BenchReport& report) {
    const std::string name = "memory." + options.format;
    const NoiseLoop noise;
    const int blocks =
        static_cast<int>(options.playSeconds * PlayingInstance::kRate / PlayingInstance::kBlock);
    std::string error;
    Instances instances;
    // The host's own share first, on memory no instance has used before.
    std::optional<double> hostFirst;
    const std::optional<double> host =
        perInstance(options.instances, [&] { return makeHostAlone(options.format); }, blocks,
                    instances, hostFirst, error);
    std::optional<double> first;
    const std::optional<double> gross = perInstance(
        options.instances, [&] { return makeInstance(options.format, noise, error); }, blocks,
        instances, first, error);
    if (!gross)
        return report.notMeasured(name + ".per_instance", "KiB", "not measured: " + error);
    report.measured(name + ".first_instance", *first, "KiB",
                    "the module loaded and one instance playing");
    const std::string played = "each of " + std::to_string(options.instances - 1) + " more, " +
                               std::to_string(options.instances) + " alive, each played " +
                               secondsText(options.playSeconds) + " twice";
    if (!host) return report.measured(name + ".per_instance", *gross, "KiB", played);
    report.measured(name + ".host_lists", *host, "KiB", "the test host's own lists per instance");
    report.measured(name + ".per_instance", *gross - *host, "KiB",
                    played + ", net of the host's lists");
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--instances" && i + 1 < argc)
            options.instances = std::stoi(argv[++i]);
        else if (argument == "--play" && i + 1 < argc)
            options.playSeconds = std::stod(argv[++i]);
        else if (options.format.empty() && argument.rfind("--", 0) != 0)
            options.format = argument;
        else
            return std::nullopt;
    }
    if (options.instances < 2 || options.playSeconds <= 0.0) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception&) {
    }
    if (!options) {
        std::cerr << "usage: format_memory_bench [--instances N] [--play SECONDS] [FORMAT]\n";
        return 2;
    }
    BenchReport report;
    if (!options->format.empty()) {
        measure(*options, report);
        report.printLines(std::cout);
        return 0;
    }
    for (const std::string& format : instanceFormats()) {
        const ChildRun child = runChild({"/proc/self/exe", "--instances",
                                         std::to_string(options->instances), "--play",
                                         std::to_string(options->playSeconds), format},
                                        ChildOutput::Capture);
        if (child.exitCode != 0)
            report.notMeasured("memory." + format + ".per_instance", "KiB",
                               "not measured: " + child.error);
        else if (report.addLines(child.output, "") == 0)
            report.notMeasured("memory." + format + ".per_instance", "KiB",
                               "not measured: " + child.output);
    }
    report.print(std::cout);
    return 0;
}
