#!/bin/sh
# check_unit_voice.sh LEXC SAY MAKE_VOICE SOUND_FRAMES ZZ_VOICE_DIR WORK_DIR TEXT
# Builds in WORK_DIR the zz voice followed by the unit modules of a test voice written by
# MAKE_VOICE, then speaks TEXT with SAY twice: --dump, where every PHO item must be followed by
# one SIG item of the PHO's samples, and -o out.wav, whose frame count as SOUND_FRAMES reads it
# must be the sum of those samples. Warnings are allowed (select warns of the zz fricative, whose
# class is its "extra" class); errors are not.
set -e
lexc=$1 say=$2 make_voice=$3 frames=$4 zz=$5 work=$6 text=$7
rm -rf "$work"
mkdir -p "$work"
"$make_voice" "$work"
awk -v units="$work/units.xml" '/<\/TESSIVANE_VOICE>/ { while ((getline line < units) > 0) print line }
                                { print }' "$zz/voice.xml" > "$work/voice.xml"
"$lexc" lexicon "$zz/zz.lex.txt" "$work/zz.lex"
fault() {
    echo "$1"
    for f in errors.txt dump.txt wav-errors.txt; do
        [ -f "$work/$f" ] && { echo "$f:"; cat "$work/$f"; }
    done
    exit 1
}
status=0
"$say" -v "$work/voice.xml" --dump "$text" > "$work/dump.txt" 2> "$work/errors.txt" || status=$?
[ "$status" -eq 0 ] || fault "--dump: exit status $status"
grep -q '^\[error\]' "$work/errors.txt" && fault "--dump reported errors"
# PHO and SIG lines both carry their sample count as "Nsamples"; the sum, or a fault line.
got=$(awk '$1 == "PHO" { if (want != "") { print "PHO without SIG: " held; exit }
                         want = ""; held = $0
                         for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+samples$/) want = $i + 0
                         if (want == "") { print "PHO without samples: " $0; exit }
                         phos++; next }
           $1 == "SIG" { n = ""
                         for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+samples$/) n = $i + 0
                         if (want == "") { print "SIG without PHO: " $0; exit }
                         if (n != want) { print "SIG count " n " for PHO samples " want; exit }
                         total += n; want = ""; next }
           { if (want != "") { print "PHO without SIG: " held; exit } }
           END { if (want != "") print "PHO without SIG: " held
                 else if (phos == 0) print "no PHO"
                 else print total }' "$work/dump.txt")
case $got in
*[!0-9]*|'') fault "dump: $got" ;;
esac
status=0
"$say" -v "$work/voice.xml" -o "$work/out.wav" "$text" > "$work/wav-errors.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || fault "-o out.wav: exit status $status"
grep -q '^\[error\]' "$work/wav-errors.txt" && fault "-o out.wav reported errors"
read -r n rate channels <<END
$("$frames" "$work/out.wav")
END
[ "$n" = "$got" ] && [ "$rate" = 24000 ] && [ "$channels" = 1 ] ||
    fault "out.wav: $n frames at $rate Hz, $channels channels; wanted $got frames at 24000 Hz, 1 channel"
exit 0
