// The binary is loaded once however many instances there are (dlopen counts its users), so the
// first instance carries the code and the others only their own state.
#include "bench/instrument/InstanceMemory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench/instrument/HeldChordRun.h"
#include "bench/instrument/ResidentMemory.h"

namespace {

// Measures how much the process's resident memory grows as plug-in instances are started and
// played. It is read before loading, after the first instance has played and after all have played
// again; the first difference is charged to the first instance and the second is shared among the
// others. A failure at any point gives both figures as not measured, with the same reason.
constexpr double kKiB = 1024.0;

}  // namespace

void instanceMemoryNotMeasured(BenchReport& report, const std::string& why) {
    report.notMeasured("memory.first_instance", "KiB", "not measured: " + why);
    report.notMeasured("memory.per_instance", "KiB", "not measured: " + why);
}

void benchInstanceMemory(const InstanceMemorySetup& setup, const NoiseLoop& modulator,
                         BenchReport& report) {
    const auto missing = [&](const std::string& why) { instanceMemoryNotMeasured(report, why); };
    const std::optional<std::int64_t> before = residentBytes();
    if (!before) return missing("/proc/self/statm cannot be read");

    std::string error;
    std::vector<std::unique_ptr<HeldChordRun>> runs;
    std::optional<std::int64_t> withOne;
    for (int i = 0; i < setup.instances; ++i) {
        std::unique_ptr<HeldChordRun> run =
            HeldChordRun::start(setup.pluginPath, {}, modulator, error);
        if (!run) return missing(error);
        run->play(run->framesFor(setup.playSeconds));
        // Kept alive to the end, so that the last reading covers every instance at once.
        runs.push_back(std::move(run));
        if (i == 0) withOne = residentBytes();
    }
    // All of them running at once, as in a session.
    for (const std::unique_ptr<HeldChordRun>& run : runs)
        run->play(run->framesFor(setup.playSeconds));
    const std::optional<std::int64_t> withAll = residentBytes();
    if (!withOne || !withAll) return missing("/proc/self/statm cannot be read");

    // With 32 instances, a growth of 63488 KiB after the first is divided by 31 and gives 2048 KiB
    // each. The division needs at least two instances.
    report.measured("memory.first_instance", static_cast<double>(*withOne - *before) / kKiB, "KiB",
                    "the binary loaded and one instance running");
    report.measured("memory.per_instance",
                    static_cast<double>(*withAll - *withOne) / kKiB / (setup.instances - 1), "KiB",
                    "each of " + std::to_string(setup.instances - 1) + " more, " +
                        std::to_string(setup.instances) + " alive and running");
}
