#!/bin/sh
# Fuzzes each named target (every target without names) for a while, one after the other:
#   tests/fuzz/campaign.sh [-t SECONDS] [-b BUILD] [TARGET...]
# The working corpus of a target grows in BUILD/fuzz-campaign/<target>/ (kept between runs and
# started from the seeds); crashes, leaks and hangs land in BUILD/fuzz-artifacts/<target>/.
set -eu
seconds=60
build=build-fuzz
while getopts t:b: option; do
    case $option in
    t) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/tests/fuzz
if [ $# -eq 0 ]; then
    set -- $(cd "$bin" && ls fuzz_* | grep -v '^fuzz_item_seeds$' | sed 's/^fuzz_//')
fi
for target in "$@"; do
    work=$build/fuzz-campaign/$target
    artifacts=$build/fuzz-artifacts/$target
    mkdir -p "$work" "$artifacts"
    dict=""
    if [ -f "$here/dictionaries/$target.dict" ]; then
        dict=-dict=$here/dictionaries/$target.dict
    fi
    saved=""
    if [ -d "$here/regressions/$target" ]; then
        saved=$here/regressions/$target
    fi
    echo "== $target for $seconds s"
    # -jobs=1 -workers=1: one process, so that the machine's other users keep their cores.
    "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" $dict \
        "$work" "$bin/corpus/$target" $saved 2>&1 |
        grep -E '^(#[0-9]+.*(DONE|pulse)|==[0-9]+==|SUMMARY|stat::|artifact_prefix|Test unit)' || true
done
