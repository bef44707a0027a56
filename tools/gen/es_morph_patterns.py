#!/usr/bin/env python3
"""Extracts the numbered list of the Spanish morphology scanner's rule patterns (endings without
their trailing context, prefixes, ligatures) into the golden list the Spanish tests compare the
generated rules with: one "number<TAB>pattern" row per rule, UTF-8."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402

# The three runs of the list: first rule number, how many rules, the bullet's opening words.
RUNS = ((1, 120, "- Rules 1 to 120, "), (121, 97, "- Rules 121 to 217, "),
        (218, 1365, "- Rules 218 to 1582, "))


def main():
    args = genlib.parse_args(__doc__, "tests/data/es/morph_patterns.txt")
    genlib.check(args.source, "no document given")
    lines = genlib.section(genlib.read_lines(args.source), "Spanish morphological rule set")
    rows = []
    for first, count, opening in RUNS:
        text = genlib.line_matching(lines, re.escape(opening) + ".*").group(0)
        text = text.split(": ", 1)[1]
        # Each pattern is quoted, optionally followed by its rule number in parentheses.
        items = re.findall(r'"((?:[^"\\]|\\.)*)"(?: \((\d+)(?:, ligature rule)?\))?', text)
        genlib.check_count(f"rules from {first}", len(items), count)
        for k, (pattern, stated) in enumerate(items):
            if stated:
                genlib.check_count(f"number of '{pattern}'", int(stated), first + k)
            rows.append(f"{first + k}\t{pattern}")
    genlib.check_count("rules", len(rows), 1582)
    genlib.emit("".join(r + "\n" for r in rows), args.output)


if __name__ == "__main__":
    genlib.run(main)
