#!/usr/bin/env python3
"""Selects the words of the Dutch test list from Debian's wdutch word list.

The candidates are the words of /usr/share/dict/dutch written in lower-case letters only (a to z,
e and i with a diaeresis, e with an acute), 4 to 12 letters long, that stand in neither the
development list, nor the earlier regression list, nor the lexicon of data/nl, nor as a quoted
word in the Dutch modules' sources (the word lists the rules hold). Of those, the words with the
smallest FNV-1a 32-bit hash of their UTF-8 spelling are taken (ties by spelling), 300 by default,
and printed in the word list's order. The readings are written by hand beside them; with
--check FILE the tool says whether FILE's words are that selection.

  tools/gen/nl_test_words.py [--count N] [--check tests/data/nl/test_words.tsv]
"""
import argparse
import glob
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WORD = re.compile(r"^[a-zëïé]{4,12}$")


def fnv1a(text):
    h = 0x811C9DC5
    for b in text.encode("utf-8"):
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def table_words(path, encoding="utf-8"):
    words = set()
    with open(path, encoding=encoding) as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            words.add(line.split("\t", 1)[0])
    return words


def excluded():
    out = set()
    out |= table_words(os.path.join(ROOT, "tests/data/nl/dev_words.tsv"))
    out |= table_words(os.path.join(ROOT, "tests/data/nl/regression_words.tsv"))
    out |= table_words(os.path.join(ROOT, "data/nl/nl_lexicon.txt"), "cp1252")
    quoted = re.compile(r'"([a-zëïé]+)"')
    for path in glob.glob(os.path.join(ROOT, "modules/nl/*.cpp")):
        with open(path, encoding="utf-8", errors="replace") as f:
            out |= set(quoted.findall(f.read()))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--words", default="/usr/share/dict/dutch")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--check")
    args = ap.parse_args()
    with open(args.words, encoding="utf-8") as f:
        listed = [w.rstrip("\n") for w in f]
    skip = excluded()
    candidates = [w for w in listed if WORD.match(w) and w not in skip]
    chosen = set(sorted(candidates, key=lambda w: (fnv1a(w), w))[: args.count])
    selection = [w for w in listed if w in chosen]
    if len(selection) != args.count:
        sys.exit("nl_test_words: %d words selected, not %d" % (len(selection), args.count))
    if args.check:
        have = [w for w in table_words(args.check)]
        if set(have) != chosen:
            print("missing: " + " ".join(sorted(chosen - set(have))))
            print("not selected: " + " ".join(sorted(set(have) - chosen)))
            sys.exit(1)
        print("%s: the %d words are the selection" % (args.check, len(chosen)))
        return
    print("\n".join(selection))


if __name__ == "__main__":
    main()
