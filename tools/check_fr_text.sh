#!/bin/sh
# Reads French text through a voice's chain with the front end's --dump and checks it.
#   check_fr_text.sh SAY VOICE corpus FILE...    every line of every FILE (a gzip file is
#       read unpacked; "name: text" lines of a prompt list are read as their text) reads
#       without an error-level message, and every word gets a reading;
#   check_fr_text.sh SAY VOICE table FILE        rows "text<TAB>word<TAB>reading[<TAB>tag]":
#       the first word of the text spelled so reads exactly so ("*": any reading) and has
#       exactly that tag.
# Files are UTF-8; lines starting with ";" or "#" and empty lines are skipped.
set -u
say=$1
voice=$2
mode=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/check_fr_text.XXXXXX")
trap 'rm -rf "$work"' EXIT
faults=0

# The dump of one text, as "word<TAB>reading" lines (reading "-" when absent), in UTF-8.
readings() {
    # Messages go apart from the dump, so that none lands inside one of its lines.
    "$say" -v "$voice" --dump -- "$1" >"$work/out" 2>"$work/messages"
    status=$?
    cat "$work/messages" >>"$work/out"
    cp "$work/out" "$work/dump"
    sed -n 's/^LNGST  *word:\([^ ]*\) .*/&/p' "$work/dump" |
        sed 's/^LNGST  *word:\([^ ]*\) \(.*\)$/\1\t\2/' |
        awk -F'\t' '
            function field(name,  v) {
                v = "-"
                if (match($2, "(^| )" name ":[^ ]*")) {
                    v = substr($2, RSTART, RLENGTH)
                    sub("^ ?" name ":", "", v)
                }
                return v
            }
            { print $1 "\t" field("xsc") "\t" field("tag") }' >"$work/words"
    return $status
}

lines() {
    case $1 in
    *.gz) zcat "$1" ;;
    *) cat "$1" ;;
    esac | grep -v '^[;#]' | sed 's/^[A-Za-z0-9_/-]*:\( \|$\)//' | grep -v '^[[:space:]]*$'
}

case $mode in
corpus)
    for file in "$@"; do
        if [ ! -r "$file" ]; then
            echo "$file: cannot be read" >&2
            faults=$((faults + 1))
            continue
        fi
        lines "$file" >"$work/lines"
        while IFS= read -r text; do
            if ! readings "$text"; then
                echo "exit status $status: $text"
                faults=$((faults + 1))
            fi
            if grep -q '\[error\]' "$work/dump"; then
                echo "error message for: $text"
                grep '\[error\]' "$work/dump"
                faults=$((faults + 1))
            fi
            # A mark that the cutter passes on as a symbol word has no name to read.
            awk -F'\t' '($2 == "-" || $2 == "") && $1 !~ /^[[:punct:]]+$/ { print "  " $1 }' \
                "$work/words" >"$work/unread"
            if [ -s "$work/unread" ]; then
                echo "word without a reading in: $text"
                cat "$work/unread"
                faults=$((faults + 1))
            fi
        done <"$work/lines"
    done
    ;;
table)
    while IFS="$(printf '\t')" read -r text word expected tag; do
        case $text in '#'* | '') continue ;; esac
        readings "$text"
        got=$(awk -F'\t' -v w="$word" '$1 == w { print $2; exit }' "$work/words")
        if [ "$expected" != "*" ] && [ "$got" != "$expected" ]; then
            echo "$text: $word reads '$got', expected '$expected'"
            faults=$((faults + 1))
        fi
        gotTag=$(awk -F'\t' -v w="$word" '$1 == w { print $3; exit }' "$work/words")
        if [ -n "$tag" ] && [ "$gotTag" != "$tag" ]; then
            echo "$text: $word has the tag '$gotTag', expected '$tag'"
            faults=$((faults + 1))
        fi
    done <"$1"
    ;;
*)
    echo "usage: check_fr_text.sh SAY VOICE corpus|table FILE..." >&2
    exit 2
    ;;
esac
[ $faults -eq 0 ] || { echo "$faults faults"; exit 1; }
