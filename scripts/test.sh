#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer (less the Ardour and ThreadSanitizer tests,
# which cannot load such a build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DMARLUNE_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$(nproc)"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# Every fuzz target for a few seconds on its seeds and past findings.
bash scripts/fuzz.sh
