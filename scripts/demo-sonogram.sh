#!/usr/bin/env bash
# Draws docs/demo-sonogram.png, the sonogram of the demo sentence (demo.wav, made by
# scripts/demo.sh when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f demo.wav ] || scripts/demo.sh
sox demo.wav -n rate 24k spectrogram -x 1200 -y 513 -z 90 \
    -t "Bonjour. Le train de 8 h 15 partira du quai numero 3." -c "tessivane, fr-prompts voice" \
    -o docs/demo-sonogram.png
echo "docs/demo-sonogram.png"
