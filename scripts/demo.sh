#!/usr/bin/env bash
# Builds the engine in Release and runs the command-line front end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTESSIVANE_TESTS=OFF
cmake --build build -j "$(nproc)"
build/tools/tessivane-say --version
build/tools/tessivane-say
