#!/bin/sh
# Runs the front end once and checks its exit status and what it printed (standard output and
# standard error together): exactly one line matches PATTERN, and with --lines the output has
# exactly that many lines.
# usage: check_say.sh [--stdin TEXT] [--stdout-full] [--write FILE CONTENT] [--empty FILE]
#                     [--link TARGET NAME] [--file-limit BLOCKS] [--lines N]
#                     STATUS PATTERN COMMAND [ARGS...]
# --file-limit caps the size of the files the command writes (ulimit -f, 512-byte blocks), so
# that a write fails part way as on a full disk.
set -u
stdin=/dev/null
stdin_text=
full=0
lines=
file_limit=
work=$(mktemp -d "${TMPDIR:-/tmp}/tessivane-say.XXXXXX")
trap 'rm -rf "$work"' EXIT
while :; do
    case $1 in
    --stdin) stdin_text=$2; stdin=$work/stdin; shift 2 ;;
    --stdout-full) full=1; shift ;;
    --write) printf '%b' "$3" >"$2"; shift 3 ;;
    --empty) : >"$2"; shift 2 ;;
    --link) ln -sf "$2" "$3"; shift 3 ;;
    --file-limit) file_limit=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    *) break ;;
    esac
done
[ "$stdin" = /dev/null ] || printf '%s\n' "$stdin_text" >"$stdin"
status=$1
pattern=$2
shift 2
if [ $full -eq 1 ]; then
    "$@" <"$stdin" >/dev/full 2>"$work/out"
elif [ -n "$file_limit" ]; then
    # The limit's signal ignored, a write past it fails with EFBIG.
    (trap '' XFSZ; ulimit -f "$file_limit"; exec "$@") <"$stdin" >"$work/out" 2>&1
else
    "$@" <"$stdin" >"$work/out" 2>&1
fi
got=$?
fault=
[ "$got" -eq "$status" ] || fault="exit status $got, expected $status"
matches=$(grep -Ec -- "$pattern" "$work/out")
[ "$matches" -eq 1 ] || fault="$fault${fault:+; }$matches lines match '$pattern', expected 1"
if [ -n "$lines" ] && [ "$(wc -l <"$work/out")" -ne "$lines" ]; then
    fault="$fault${fault:+; }$(wc -l <"$work/out") lines printed, expected $lines"
fi
if [ -n "$fault" ]; then
    echo "$fault; the output was:"
    cat "$work/out"
    exit 1
fi
exit 0
