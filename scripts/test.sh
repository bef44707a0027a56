#!/usr/bin/env bash
# Builds the test suites under AddressSanitizer and UndefinedBehaviorSanitizer and runs them, then
# builds and runs them again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps
jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCH=OFF
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTESSIVANE_TSAN=ON -DTESSIVANE_BENCH=OFF
cmake --build build-tsan -j "$jobs"
# A race report fails the test that shows it (exit code 66).
(cd build-tsan && TSAN_OPTIONS="second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ctest --output-on-failure -j "$jobs")
scripts/fuzz-check.sh
