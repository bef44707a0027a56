#!/usr/bin/env bash
# Builds and runs the tests in timed stages:
#   install          scripts/install-deps
#   release build    in the Release tree build/ (scripts/configure-release, shared with demo.sh),
#                    what the tests labelled slow need
#   voices           the voices, built there once by the optimised voice builder, side by side,
#                    each builder with its share of half the cores as threads (tools/voicebuild)
#   slow tests       ctest -L slow in build/: voice builds, whole corpora
#   sanitizer build  the Debug tree build-test/ under AddressSanitizer and UndefinedBehaviorSanitizer,
#                    built by clang where it is installed (it compiles the tests in half gcc's
#                    time), which speaks with the voices of build/voices instead of building its
#                    own; with clang it holds the fuzz targets too
#   sanitizer tests  ctest -LE slow in build-test/, the fuzz targets' seeds and reproducers
#                    replayed among them
#   tsan             the Debug tree build-tsan/ under ThreadSanitizer: only the programs with cases
#                    labelled threads, over the two languages those cases speak (French and
#                    English), and ctest -L threads
# A fuzzing campaign has its own instrumented build: scripts/fuzz-check.sh, tests/fuzz/README.md.
# then prints the wall and CPU time of each stage, and fails when the total wall time passes the
# budget below.
#
#   scripts/test.sh --quick [FOLDER]   builds build-test/ and runs its tests but the slow ones;
#       with a folder (modules/fr, tests/kernel/core, ...) builds and runs that folder's program
#       only.
set -euo pipefail
budget_minutes=${TESSIVANE_TEST_BUDGET_MINUTES:-40}
cd "$(dirname "$0")/.."
jobs="$(nproc)"
root="$PWD"

# The sanitizer trees are built by clang where it is installed.
debug_compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
    debug_compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
configure_sanitizer() {
    scripts/configure-tree build-test "${debug_compilers[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DTESSIVANE_SANITIZE=ON -DTESSIVANE_BENCH=OFF -DTESSIVANE_VOICES_DIR="$root/build/voices"
}

if [ "${1:-}" = "--quick" ]; then
    # Configured once; the build itself re-runs CMake when a CMakeLists.txt changes.
    [ -e build-test/CMakeCache.txt ] || configure_sanitizer
    skip="^slow$"
    if [ ! -e build/voices/fr-prompts/voice.xml ]; then
        echo "test.sh: build/voices holds no French voice (scripts/demo.sh builds it):" \
             "skipping the tests that speak with it"
        skip="^(slow|voices)$"
    fi
    if [ $# -ge 2 ]; then
        folder="${2%/}"
        folder="${folder#tests/}"
        program="${folder//\//_}_tests"
        if [ ! -d "tests/$folder" ]; then
            echo "test.sh: no test folder tests/$folder" >&2
            exit 2
        fi
        cmake --build build-test -j "$jobs" --target "$program"
        ctest --test-dir build-test --output-on-failure -j "$jobs" -L "^$program\$" -LE "$skip"
    else
        cmake --build build-test -j "$jobs"
        ctest --test-dir build-test --output-on-failure -j "$jobs" -LE "$skip"
    fi
    exit 0
fi

# Stage times: wall clock, and the CPU time of the finished children of this shell.
ticks_per_second="$(getconf CLK_TCK)"
children_cpu() {
    local stat
    stat="$(cat /proc/$$/stat)"
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[13] + fields[14]))
}
now_ms() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((t / 1000))
}
stage_names=()
stage_walls=()
stage_cpus=()
current=""
started=0
started_cpu=0
begin() {
    current="$1"
    started=$(now_ms)
    started_cpu=$(children_cpu)
}
end() {
    stage_names+=("$current")
    stage_walls+=($(($(now_ms) - started)))
    stage_cpus+=($((($(children_cpu) - started_cpu) * 1000 / ticks_per_second)))
    current=""
}
clock() {
    local s=$(($1 / 1000))
    printf '%d:%02d' $((s / 60)) $((s % 60))
}
report() {
    local status=$?
    if [ -n "$current" ]; then
        local failed="$current (failed)"
        end
        stage_names[-1]="$failed"
    fi
    local wall=0 cpu=0 i
    echo
    printf '%-28s %9s %9s\n' "stage" "wall" "CPU"
    for i in "${!stage_names[@]}"; do
        printf '%-28s %9s %9s\n' "${stage_names[i]}" "$(clock "${stage_walls[i]}")" \
            "$(clock "${stage_cpus[i]}")"
        wall=$((wall + stage_walls[i]))
        cpu=$((cpu + stage_cpus[i]))
    done
    printf '%-28s %9s %9s\n' "total ($jobs jobs)" "$(clock $wall)" "$(clock $cpu)"
    if [ $status -eq 0 ] && [ $wall -gt $((budget_minutes * 60000)) ]; then
        echo "test.sh: the tests took $(clock $wall), over the budget of $budget_minutes minutes" >&2
        status=1
    fi
    exit $status
}
trap report EXIT

begin "install"
scripts/install-deps
end

begin "release build"
scripts/configure-release
cmake --build build -j "$jobs" --target slow_tests
end

begin "voices"
cmake --build build -j "$jobs" --target tessivane_voices
end

begin "slow tests"
ctest --test-dir build --output-on-failure -j "$jobs" --no-tests=error -L "^slow$"
end

begin "sanitizer build"
configure_sanitizer
cmake --build build-test -j "$jobs"
end

begin "sanitizer tests"
ctest --test-dir build-test --output-on-failure -j "$jobs" -LE "^slow$"
end

begin "tsan build and tests"
scripts/configure-tree build-tsan "${debug_compilers[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DTESSIVANE_TSAN=ON -DTESSIVANE_BENCH=OFF -DTESSIVANE_TEST_CASES=threads \
    -DTESSIVANE_VOICES_DIR="$root/build/voices" -DTESSIVANE_LANGUAGES="fr;en"
cmake --build build-tsan -j "$jobs" --target threads_tests
# A race report fails the test that shows it (exit code 66).
TSAN_OPTIONS="second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" --no-tests=error -L "^threads$"
end
