// Kept in a function's static, so that registrations from other files' static initialisers find
// it built whatever order those run in.
#include "bench/kernels/KernelRegistry.h"

#include <algorithm>

namespace {

std::vector<RegisteredMeasurement>& registry() {
    static std::vector<RegisteredMeasurement> measurements;
    return measurements;
}

}  // namespace

bool registerKernelMeasurement(const char* name, KernelMeasurement measure) {
    registry().push_back({name, measure});
    return true;
}

std::vector<RegisteredMeasurement> kernelMeasurements() {
    std::vector<RegisteredMeasurement> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const RegisteredMeasurement& a, const RegisteredMeasurement& b) {
                  return a.name < b.name;
              });
    return sorted;
}
