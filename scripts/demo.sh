#!/usr/bin/env bash
# Installs what is missing, builds what the render needs (the command and the plug-in it loads),
# and runs the main job on its built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh marlune
./build/marlune render
