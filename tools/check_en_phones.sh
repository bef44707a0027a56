#!/bin/sh
# Reads English text through a voice's chain with the front end's --dump and checks the phones:
#   check_en_phones.sh SAY VOICE PHONEMES TEXT
# the run prints no error or warning; every PHO label is a name of the phoneme list
# PHONEMES, with a positive duration, and a phone the list flags voiced has a start pitch; the
# first phone comes after the MEL, MOT, FOT and SLB marks that open a sentence, the last one
# before the SLB and MOT that close it, and there are foot and melody marks between.
set -u
say=$1
voice=$2
phonemes=$3
text=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/check_en_phones.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$say" -v "$voice" --dump -- "$text" >"$work/out" 2>&1
status=$?
if [ $status -ne 0 ]; then
    cat "$work/out"
    echo "exit status $status"
    exit 1
fi
if grep -q '\[error\]\|\[warning\]' "$work/out"; then
    cat "$work/out"
    echo "an error or a warning was reported"
    exit 1
fi
# The list's names and flags, then the dump: PHO lines are "PHO label [start,aux] length
# [pitch,aux] ...", SGM lines "SGM kind value".
grep -v '^//' "$phonemes" | grep -v '^case ' | grep -v '^[[:space:]]*$' >"$work/list"
awk '
    FNR == NR { flags[$1] = $4; next }
    $1 == "PHO" {
        label = $2
        phones++
        if (!(label in flags)) { print "not in the phoneme list: " $0; faults++ }
        line = $0
        sub(/^PHO +[^ ]+ +/, "", line)
        if (!match(line, /^\[ *-?[0-9]+,/)) { print "no segments: " $0; faults++; next }
        start = substr(line, RSTART + 1, RLENGTH - 2) + 0
        rest = substr(line, RLENGTH + 1)
        sub(/^[^]]*\]/, "", rest)
        length_ms = 0
        while (match(rest, /^ +[0-9]+ \[/)) {
            piece = substr(rest, RSTART, RLENGTH - 2)
            length_ms += piece + 0
            rest = substr(rest, RLENGTH + 1)
            sub(/^[^]]*\]/, "", rest)
        }
        if (length_ms <= 0) { print "no duration: " $0; faults++ }
        if (flags[label] == 1 && start <= 0) { print "voiced without a pitch: " $0; faults++ }
        if (phones == 1 && marks !~ /MEL MOT FOT SLB $/) { print "not opened: " marks; faults++ }
        marks = ""
        next
    }
    $1 == "SGM" { marks = marks $2 " "; kinds[$2]++ }
    END {
        if (phones == 0) { print "no phones"; faults++ }
        if (marks !~ /^SLB (FOT )?MOT /) { print "not closed: " marks; faults++ }
        split("SLB FOT MOT MEL", wanted, " ")
        for (k in wanted)
            if (!(wanted[k] in kinds)) { print "no " wanted[k] " mark"; faults++ }
        exit faults > 0
    }' "$work/list" "$work/out" >"$work/faults"
status=$?
if [ $status -ne 0 ]; then
    cat "$work/out"
    cat "$work/faults"
    exit 1
fi
echo "$(grep -c '^PHO' "$work/out") phones checked"
