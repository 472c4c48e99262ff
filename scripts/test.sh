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

# Last, so that no other test sees its files while they are installed: the Debian package
# installed, checked and purged, and the Windows archive listed.
bash scripts/package.sh
bash tests/package/check_package.sh build/marlune_*_amd64.deb build/marlune-*-windows.zip
