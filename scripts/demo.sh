#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on its built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/marlune render
