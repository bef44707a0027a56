#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (TESSIVANE_FUZZ=ON, in build-fuzz/) and replays every
# seed and every saved reproducer once, as the ctest tests labelled fuzz. No fuzzing is done
# here; tests/fuzz/README.md tells how to run a campaign.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
scripts/configure-tree build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVANE_FUZZ=ON -DTESSIVANE_TESTS=OFF -DTESSIVANE_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)"
cd build-fuzz
ctest --output-on-failure -j "$(nproc)" -L fuzz
