#!/usr/bin/env bash
# Builds the test suites under AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCH=OFF
cmake --build build-test -j "$(nproc)"
cd build-test
ctest --output-on-failure -j "$(nproc)"
