#!/bin/sh
# Reads each sentence of a list through an English voice with the front end's --dump:
#   check_en_sentences.sh SAY VOICE LIST
# LIST holds one sentence a line ("#" starts a comment line). Each run must exit with status 0,
# report no error or warning, and give every word (LNGST item with a word) a reading. The
# sentences that fail are printed; the status is 1 when any failed.
set -u
say=$1
voice=$2
list=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/check_en_sentences.XXXXXX")
trap 'rm -rf "$work"' EXIT

faults=0
rows=0
while IFS= read -r sentence; do
    case $sentence in '#'* | '') continue ;; esac
    rows=$((rows + 1))
    if ! "$say" -v "$voice" --dump -- "$sentence" >"$work/out" 2>&1; then
        echo "FAIL (exit status): $sentence"
        faults=$((faults + 1))
    # Messages first, then words without a reading, in one awk: a process costs milliseconds.
    elif ! sentence="$sentence" awk '
        /\[error\]|\[warning\]/ { messages = messages $0 "\n" }
        /^LNGST .* word:/ && !/ xsc:[^ ]/ { bare = bare $0 "\n" }
        END {
            if (messages != "")
                printf "FAIL (error or warning): %s\n%s", ENVIRON["sentence"], messages
            else if (bare != "")
                printf "FAIL (a word without a reading): %s\n%s", ENVIRON["sentence"], bare
            exit messages != "" || bare != ""
        }' "$work/out"; then
        faults=$((faults + 1))
    fi
done <"$list"
echo "$((rows - faults)) of $rows sentences read without a fault"
[ "$rows" -gt 0 ] && [ "$faults" -eq 0 ]
