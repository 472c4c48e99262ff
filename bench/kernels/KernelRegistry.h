// The measurements marlune-kernels makes, each a function that answers its figures: adding a
// figure is writing one such function and registering it with MARLUNE_KERNEL_MEASUREMENT.
#pragma once

#include <string>
#include <vector>

struct KernelFigure {
    std::string name;  // "kernels.<what>", unique
    double value;
    std::string unit;
    std::string note;  // how to read it, one line
};

struct KernelOptions {
    bool quick = false;  // a smoke run: a few hundred milliseconds, the figures only rough
};

using KernelMeasurement = std::vector<KernelFigure> (*)(const KernelOptions& options);

struct RegisteredMeasurement {
    std::string name;
    KernelMeasurement measure;
};

// Answers true, so that registering can initialise a static.
bool registerKernelMeasurement(const char* name, KernelMeasurement measure);
// Every measurement registered, by name.
std::vector<RegisteredMeasurement> kernelMeasurements();

#define MARLUNE_KERNEL_MEASUREMENT(function) \
    static const bool function##Registered = registerKernelMeasurement(#function, function)
