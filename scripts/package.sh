#!/usr/bin/env bash
# Makes what a user installs from the builds of scripts/build.sh: the Debian package
# build/marlune_<version>_amd64.deb and the Windows archive build/marlune-<version>-windows.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target windows_archive
(cd build && cpack -G DEB >/dev/null)
ls build/marlune_*_amd64.deb build/marlune-*-windows.zip
