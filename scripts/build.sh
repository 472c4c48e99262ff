#!/usr/bin/env bash
# Configures and builds everything: build/ for Linux, build-win32/ and build-win64/ for 32- and
# 64-bit Windows. Given targets of build/ (bash scripts/build.sh marlune), builds only those, with
# what they need, and no Windows tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
if [ $# -eq 0 ]; then
  for arch in i686 x86_64; do
    folder=build-win32
    [ "$arch" = x86_64 ] && folder=build-win64
    cmake -S . -B "$folder" -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-w64-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$folder" -j "$(nproc)"
  done
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" "${targets[@]}"
