#!/usr/bin/env python3
"""Checks a language's test list against what is tuned on: no word of the test list may stand
in the language's lexicon sources (the data/<lang>/ text sources with an [entries] section) or in
its development list. Exit status 1, naming the words, when one does.

usage: check-test-list.py TEST_LIST DEV_LIST DATA_DIR ENCODING
"""
import glob
import os
import sys


def words(path, encoding="utf-8"):
    """The first field of each entry line of a word list or a lexicon source's [entries]."""
    found = set()
    with open(path, encoding=encoding) as f:
        lines = f.read().split("\n")
    in_entries = not any(line.strip() == "[entries]" for line in lines)
    for line in lines:
        if line.startswith("["):
            in_entries = line.strip() == "[entries]"
            continue
        if not in_entries or not line.strip() or line.startswith("#") or "\t" not in line:
            continue
        found.add(line.split("\t", 1)[0].lower())
    return found


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[1])
    test_list, dev_list, data_dir, encoding = sys.argv[1:]
    tested = words(test_list)
    if not tested:
        sys.exit(f"{test_list}: no words")
    clashes = []
    sources = [p for p in glob.glob(os.path.join(data_dir, "**", "*.txt"), recursive=True)]
    for path in sorted(sources):
        with open(path, encoding=encoding, errors="replace") as f:
            if "[entries]" not in f.read():
                continue
        clashes += [(path, w) for w in sorted(tested & words(path, encoding))]
    clashes += [(dev_list, w) for w in sorted(tested & words(dev_list))]
    for path, word in clashes:
        print(f"{path}: holds '{word}' of the test list {test_list}", file=sys.stderr)
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
