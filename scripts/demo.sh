#!/usr/bin/env bash
# Builds the engine in Release and speaks a sample text with the sample voice. The sample voice's
# chain holds the modules this build provides, so the demo prints the items that leave it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTESSIVANE_TESTS=OFF
cmake --build build -j "$(nproc)"
build/tools/tessivane-say --version
build/tools/tessivane-say -v voices/sample/voice.xml --dump --trace 2 \
    "Bonjour. Le train de 8 h 15 partira du quai numéro 3."
