#!/bin/sh
# Runs a fuzz target once on every file of the given folders (its seeds and the reproducers kept
# for it): a crash, a sanitizer report or a hang fails. Folders that do not exist are skipped.
#   replay.sh PROGRAM [--entry NAME] FOLDER...
# PROGRAM is a libFuzzer program, or fuzz_replay with the name of the target it is to run.
set -eu
target=$1
shift
entry=""
if [ "${1:-}" = "--entry" ]; then
    entry="--entry $2"
    shift 2
fi
list=$(mktemp)
log=$(mktemp)
trap 'rm -f "$list" "$log"' EXIT
for folder in "$@"; do
    if [ -d "$folder" ]; then
        find "$folder" -type f ! -name '.*' >>"$list"
    fi
done
count=$(wc -l <"$list")
if [ "$count" -eq 0 ]; then
    echo "no input for $target $entry" >&2
    exit 1
fi
# libFuzzer runs each file named on its command line once, without mutating it.
status=0
# shellcheck disable=SC2086 # $entry is two words or none
tr '\n' '\0' <"$list" | xargs -0 "$target" $entry -timeout=60 -rss_limit_mb=2560 >"$log" 2>&1 || status=$?
grep -v '^Running: \|^Executed ' "$log" || true
echo "replayed $count inputs: exit status $status"
exit "$status"
