#!/bin/sh
# Checks the manual page against --help: every option the help lists has an entry in the page's
# OPTIONS section, and every entry there is an option the help lists.
# usage: check_man.sh tessivane-say page.1
set -eu
help=$("$1" --help)
page=$2
# Options in the help: words starting with one or two hyphens at the start of a line or after
# ", ". The page writes hyphens as \-.
from_help=$(printf '%s\n' "$help" | grep -Eo '^ +(-[a-z]|--[a-z-]*)(, --[a-z-]+)?' |
    tr ',' '\n' | tr -d ' ' | sort -u)
from_page=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -A1 '^\.TP' | grep -v '^\.TP' |
    grep -Eo '\\-(\\-)?[a-z-]*' | sed 's/\\//g' | grep -v -- '-$' | sort -u)
# "--" itself: an entry of its own in both.
if printf '%s\n' "$help" | grep -Eq '^ +-- '; then from_help=$(printf '%s\n--\n' "$from_help" | sort -u); fi
if sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -q '^\.B \\-\\-$'; then
    from_page=$(printf '%s\n--\n' "$from_page" | sort -u)
fi
if [ "$from_help" != "$from_page" ]; then
    echo "--help and the manual page differ:"
    work=$(mktemp -d "${TMPDIR:-/tmp}/tessivane-man.XXXXXX")
    printf '%s\n' "$from_help" >"$work/help"
    printf '%s\n' "$from_page" >"$work/page"
    diff "$work/help" "$work/page" || true
    rm -rf "$work"
    exit 1
fi
echo "$(printf '%s\n' "$from_help" | wc -l) options, in --help and the manual page alike"
