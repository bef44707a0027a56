#!/bin/sh
# Reads each sentence of a table through an English voice with the front end's --dump and checks
# the tag and the reading of one word of it:
#   check_en_readings.sh SAY VOICE TABLE FLOOR
# TABLE rows are "sentence<TAB>word<TAB>tag<TAB>reading" ("#" starts a comment line). A row whose
# word gets the table's tag must get the table's reading; a row whose word gets another tag is a
# tagging miss. The rows that fail or miss are printed with the word's dump line; the status is 1
# when a row failed, a run reported an error or a warning, or fewer than FLOOR rows got their
# tag.
set -u
say=$1
voice=$2
table=$3
floor=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/check_en_readings.XXXXXX")
trap 'rm -rf "$work"' EXIT

tab=$(printf '\t')
faults=0
misses=0
rows=0
while IFS="$tab" read -r sentence word tag reading; do
    case $sentence in '#'* | '') continue ;; esac
    rows=$((rows + 1))
    if ! "$say" -v "$voice" --dump -- "$sentence" >"$work/out" 2>&1; then
        echo "FAIL (exit status): $sentence"
        faults=$((faults + 1))
        continue
    fi
    if grep -q '\[error\]\|\[warning\]' "$work/out"; then
        echo "FAIL (error or warning): $sentence"
        grep '\[error\]\|\[warning\]' "$work/out"
        faults=$((faults + 1))
        continue
    fi
    # The word's LNGST line: the table's tag, then exactly its reading (the next field or the
    # line's end after it).
    line=$(grep "^LNGST .*word:$word " "$work/out" | head -n 1)
    if ! printf '%s\n' "$line" | grep -q " tag:$tag "; then
        echo "MISS: $sentence: $word $tag"
        echo "  $line"
        misses=$((misses + 1))
    elif ! printf '%s\n' "$line" | awk -v want="xsc:$reading " '{
            at = index($0 " ", want)
            if (at == 0) exit 1
            rest = substr($0 " ", at + length(want))
            exit !(rest == "" || rest ~ /^[A-Za-z_]+:/)
        }'; then
        echo "FAIL: $sentence: $word $tag \"$reading\""
        echo "  $line"
        faults=$((faults + 1))
    fi
done <"$table"
tagged=$((rows - faults - misses))
echo "$tagged of $rows rows tagged and read as the table says, $faults read otherwise" \
    "(at least $floor expected)"
[ "$rows" -gt 0 ] && [ "$faults" -eq 0 ] && [ "$tagged" -ge "$floor" ]
