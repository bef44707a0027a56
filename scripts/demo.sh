#!/usr/bin/env bash
# Builds the front end in the Release tree build/ (the one scripts/test.sh uses), builds the
# French, the American English, the Mexican Spanish and the Italian voices from the recorded
# prompts (on first use, under the build tree) and speaks a sample sentence with each into
# demo.wav, demo-en.wav, demo-es.wav and demo-it.wav (24 kHz), printing their lengths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
scripts/configure-release
cmake --build build -j "$(nproc)" --target tessivane-say fr_prompts_voice en_prompts_voice \
    es_prompts_voice it_prompts_voice
build/tools/tessivane-say --version
build/tools/tessivane-say -v build/voices/fr-prompts/voice.xml -r 24000 -o demo.wav \
    "Bonjour. Le train de 8 h 15 partira du quai numéro 3."
build/tools/tessivane-say -v build/voices/en-prompts/voice.xml -r 24000 -o demo-en.wav \
    "The train to Boston leaves from platform 3 at 10:45."
build/tools/tessivane-say -v build/voices/es-prompts/voice.xml -r 24000 -o demo-es.wav \
    "Buenos días. El tren de las 8:15 saldrá del andén número 3."
build/tools/tessivane-say -v build/voices/it-prompts/voice.xml -r 24000 -o demo-it.wav \
    "Buongiorno. Il treno delle 8:15 partirà dal binario numero 3."
python3 - <<'PY'
import wave
for name in ("demo.wav", "demo-en.wav", "demo-es.wav", "demo-it.wav"):
    with wave.open(name) as w:
        print(f"{name}: {w.getnframes() / w.getframerate():.2f} s at {w.getframerate()} Hz")
PY
