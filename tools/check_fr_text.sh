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

# The dump of one text ($work/dump, messages apart in $work/messages so that none lands inside
# one of its lines) and its words as "word<TAB>reading<TAB>tag" lines in $work/words (reading
# and tag "-" when absent), in UTF-8. One awk a text: each process costs a few milliseconds.
readings() {
    "$say" -v "$voice" --dump -- "$1" >"$work/dump" 2>"$work/messages"
    status=$?
    awk -F'\t' '
        function field(rest, name,  v) {
            v = "-"
            if (match(rest, "(^| )" name ":[^ ]*")) {
                v = substr(rest, RSTART, RLENGTH)
                sub("^ ?" name ":", "", v)
            }
            return v
        }
        /^LNGST +word:[^ ]* / {
            line = $0
            sub(/^LNGST +word:/, "", line)
            word = line
            sub(/ .*$/, "", word)
            rest = substr(line, length(word) + 2)
            print word "\t" field(rest, "xsc") "\t" field(rest, "tag")
        }' "$work/dump" >"$work/words"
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
            # Error-level messages, then the words without a reading (a mark that the cutter
            # passes on as a symbol word has no name to read), in one awk.
            text="$text" awk -F'\t' '
                FILENAME != words && /\[error\]/ { errors = errors $0 "\n" }
                FILENAME == words && ($2 == "-" || $2 == "") && $1 !~ /^[[:punct:]]+$/ {
                    unread = unread "  " $1 "\n"
                }
                END {
                    if (errors != "") printf "error message for: %s\n%s", ENVIRON["text"], errors
                    if (unread != "") printf "word without a reading in: %s\n%s", ENVIRON["text"], unread
                    exit (errors != "") + (unread != "")
                }' words="$work/words" "$work/dump" "$work/messages" "$work/words"
            faults=$((faults + $?))
        done <"$work/lines"
    done
    ;;
table)
    while IFS="$(printf '\t')" read -r text word expected tag; do
        case $text in '#'* | '') continue ;; esac
        readings "$text"
        got= gotTag=
        while IFS="$(printf '\t')" read -r w reading wordTag; do
            if [ "$w" = "$word" ]; then
                got=$reading gotTag=$wordTag
                break
            fi
        done <"$work/words"
        if [ "$expected" != "*" ] && [ "$got" != "$expected" ]; then
            echo "$text: $word reads '$got', expected '$expected'"
            faults=$((faults + 1))
        fi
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
