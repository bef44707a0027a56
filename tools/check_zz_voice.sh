#!/bin/sh
# check_zz_voice.sh LEXC SAY VOICE_DIR WORK_DIR TEXT EXPECT [VOICE_FILE]
# Copies the zz test voice (VOICE_FILE of VOICE_DIR, voice.xml by default) into WORK_DIR, compiles its lexicon there with LEXC and dumps TEXT
# with SAY. The PHO, SGM and SIL items of the dump, written in a line as their label, kind and
# number ("SLB0"), or "SIL" and duration, must read EXPECT.
set -e
lexc=$1 say=$2 voice=$3 work=$4 text=$5 expect=$6 file=${7:-voice.xml}
rm -rf "$work"
mkdir -p "$work"
cp "$voice/$file" "$work/voice.xml"
cp "$voice/phonemes.txt" "$work/"
"$lexc" lexicon "$voice/zz.lex.txt" "$work/zz.lex"
status=0
"$say" -v "$work/voice.xml" --dump "$text" > "$work/dump.txt" 2> "$work/errors.txt" || status=$?
got=$(awk '$1 == "PHO" { s = s " " $2 }
           $1 == "SGM" { s = s " " $2 $3 }
           $1 == "SIL" { d = $2; sub(/ms$/, "", d); s = s " SIL" d }
           END { print substr(s, 2) }' "$work/dump.txt")
if [ "$status" -ne 0 ] || [ -s "$work/errors.txt" ] || [ "$got" != "$expect" ]; then
    echo "exit status $status; messages:"
    cat "$work/errors.txt"
    echo "dump:"
    cat "$work/dump.txt"
    echo "items: $got"
    echo "wanted: $expect"
    exit 1
fi
