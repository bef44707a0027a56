#!/usr/bin/env bash
# Builds the front end in the Release tree build/ (the one scripts/test.sh uses), builds the
# French voice from the recorded prompts (on first use, under the build tree) and speaks a sample
# sentence with it into demo.wav (24 kHz), printing its length.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
scripts/configure-release
cmake --build build -j "$(nproc)" --target tessivane-say fr_prompts_voice
build/tools/tessivane-say --version
build/tools/tessivane-say -v build/voices/fr-prompts/voice.xml -r 24000 -o demo.wav \
    "Bonjour. Le train de 8 h 15 partira du quai numéro 3."
python3 - <<'PY'
import wave
with wave.open("demo.wav") as w:
    print(f"demo.wav: {w.getnframes() / w.getframerate():.2f} s at {w.getframerate()} Hz")
PY
