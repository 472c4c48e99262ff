// marlune-kernels: the engine's kernels measured on their own, printed as "name value unit note"
// lines for `marlune bench` to fold into its table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/kernels/KernelRegistry.h"
#include "modules/FloatControl.h"

namespace {

int usage() {
    // Goes to stderr, which keeps stdout to figure lines alone.
    std::fprintf(stderr, "usage: marlune-kernels [--quick] [--list] [MEASUREMENT...]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    KernelOptions options;
    bool list = false;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            options.quick = true;
        else if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (argv[i][0] == '-')
            return usage();
        else
            chosen.emplace_back(argv[i]);
    }

    const std::vector<RegisteredMeasurement> measurements = kernelMeasurements();
    // Listing comes before the names are checked, so with --list an unknown name is ignored.
    if (list) {
        for (const RegisteredMeasurement& measurement : measurements)
            std::printf("%s\n", measurement.name.c_str());
        return 0;
    }
    // Every name is checked before anything is timed, so a misspelt one ends the run with status 1
    // and no figures printed.
    for (const std::string& name : chosen) {
        bool known = false;
        for (const RegisteredMeasurement& measurement : measurements)
            known |= measurement.name == name;
        if (!known) {
            std::fprintf(stderr, "marlune-kernels: no measurement %s\n", name.c_str());
            return 1;
        }
    }

    // As the plug-in runs its audio path.
    enableFlushToZero();
    for (const RegisteredMeasurement& measurement : measurements) {
        // With no names given, everything runs. Otherwise the order is the registry's, not the
        // command line's, and a name given twice still runs once.
        bool wanted = chosen.empty();
        for (const std::string& name : chosen) wanted |= name == measurement.name;
        if (!wanted) continue;
        for (const KernelFigure& figure : measurement.measure(options))
            std::printf("%s %.6g %s %s\n", figure.name.c_str(), figure.value, figure.unit.c_str(),
                        figure.note.c_str());
        // Piped output is usually buffered in full; flushing here hands over each measurement's
        // lines before the next one starts.
        std::fflush(stdout);
    }
    return 0;
}
