#!/usr/bin/env python3
"""Writes kernel/text/unicode_rows.cpp: the base letters listed for the characters that have no
ASCII canonical decomposition, and the case pairs outside the regular Latin runs, extracted from
the description of the Unicode tables. The base letters that come from decompositions are
written by unicode_tables.py.

usage: tools/gen/unicode_rows.py [source.md] [-o kernel/text/unicode_rows.cpp]
"""
import re
import unicodedata

import genlib

OUTPUT = "kernel/text/unicode_rows.cpp"
check = genlib.check
CODE = r"U\+([0-9A-F]{4,5})"

# Each list of base-letter rows and the array it fills, in the order of the blocks.
BLOCKS = [
    ("Latin", "listedLatinBases"),
    ("IPA", "listedIpaBases"),
    ("Latin Extended Additional", "listedLatinAdditionalBases"),
    ("General Punctuation", "listedPunctuationBases"),
    ("Latin Extended-C", "listedLatinCBases"),
]
# Rows in each list, as counted when the generator was written: a changed list must be looked
# at, not silently taken.
ROW_COUNTS = {"Latin": 86, "IPA": 63, "Latin Extended Additional": 9, "Latin Extended-C": 29,
              "General Punctuation": 37}
CASE_PAIRS = 38


def coverage(text):
    match = re.search(r"Base-letter tables \([^)]*\) cover (.*?)\. ", text)
    check(match, "no statement of the base-letter blocks")
    ranges = re.findall(CODE + " to " + CODE, match.group(1))
    return [(int(a, 16), int(b, 16)) for a, b in ranges]


def letter_rows(label, body):
    """'U+00D8 O, U+00F8 o, ...' into {code point: ASCII byte}."""
    items = body.split(", ")
    rows = {}
    for item in items:
        match = re.fullmatch(CODE + r" (\S)", item)
        check(match, f"{label}: row '{item}'")
        cp = int(match.group(1), 16)
        check(cp not in rows, f"{label}: U+{cp:04X} listed twice")
        rows[cp] = ord(match.group(2))
    genlib.check_count(f"{label}: code points named", len(re.findall(CODE, body)), len(rows))
    return rows


def named_rows(label, body):
    """'U+2000 to U+200B, U+202F and U+205F space; ...': runs of code points followed by the
    Unicode name of their ASCII base, optionally with its code point in parentheses."""
    rows = {}
    clause = re.compile(r"((?:" + CODE + r"(?: to " + CODE + r")?(?:, | and ))*" + CODE +
                        r"(?: to " + CODE + r")?) ([a-z -]+?)(?: \(" + CODE + r"\))?")
    for part in body.split("; "):
        match = clause.fullmatch(part)
        check(match, f"{label}: clause '{part}'")
        points, name, stated = match.group(1), match.group(6), match.group(7)
        try:
            base = ord(unicodedata.lookup(name.upper()))
        except KeyError:
            raise genlib.GenError(f"{label}: no character is named '{name}'")
        check(base < 0x80, f"{label}: '{name}' is not ASCII")
        check(stated is None or int(stated, 16) == base, f"{label}: '{name}' is not U+{stated}")
        for run in re.split(r", | and ", points):
            ends = [int(x, 16) for x in re.findall(CODE, run)]
            for cp in range(ends[0], ends[-1] + 1):
                check(cp not in rows, f"{label}: U+{cp:04X} listed twice")
                rows[cp] = base
    return rows


def char_literal(value):
    if value == 0:
        return "0"
    c = chr(value)
    return "'\\''" if c == "'" else "'\\\\'" if c == "\\" else f"'{c}'"


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source),
                           "Unicode character classes and normalisation")
    text = "\n".join(lines)
    blocks = coverage(text)
    genlib.check_count("base-letter blocks", len(blocks), len(BLOCKS))

    tables = {}
    for label, _ in BLOCKS:
        body = genlib.line_matching(lines, "- " + re.escape(label) + r": (.*)\.$").group(1)
        parse = named_rows if label == "General Punctuation" else letter_rows
        rows = parse(label, body)
        genlib.check_count(f"{label}: rows", len(rows), ROW_COUNTS[label])
        owner = [b for b in blocks if all(b[0] <= cp <= b[1] for cp in rows)]
        check(len(owner) == 1, f"{label}: rows outside one block")
        tables[label] = (owner[0], rows)
    check(sorted(b for b, _ in tables.values()) == sorted(blocks), "a block has no list")

    stated = genlib.stated_number(text, r"Case pair table \((\d+) pairs of lower and upper")
    genlib.check_count("case pairs (stated)", stated, CASE_PAIRS)
    body = genlib.line_matching(lines, r"Case pair table \([^)]*\): (.*)\.$").group(1)
    pairs = []
    for item in body.split(", "):
        match = re.fullmatch(CODE + "/" + CODE, item)
        check(match, f"case pair '{item}'")
        pairs.append((int(match.group(1), 16), int(match.group(2), 16)))
    genlib.check_count("case pairs", len(pairs), CASE_PAIRS)
    check(len({lower for lower, _ in pairs}) == len(pairs), "a lower code point stands twice")
    check(len({upper for _, upper in pairs}) == len(pairs), "an upper code point stands twice")

    out = ["// Generated by tools/gen/unicode_rows.py; do not edit.",
           f"// Rerun: tools/gen/unicode_rows.py -o {OUTPUT}",
           "// Base letters of the characters that have no ASCII canonical decomposition, and the",
           "// case pairs outside the regular Latin runs.",
           '#include "kernel/text/unicode_tables.h"', "", "namespace tessivane {", ""]
    for label, name in BLOCKS:
        (first, last), rows = tables[label]
        values = [char_literal(rows.get(cp, 0)) for cp in range(first, last + 1)]
        out.append(f"extern const uint8_t {name}[{len(values)}] = {{")
        out += ["    " + ", ".join(values[i:i + 16]) + "," for i in range(0, len(values), 16)]
        out += ["};", ""]
    out.append(f"extern const CasePair casePairs[{len(pairs)}] = {{")
    out += [f"    {{0x{lower:04X}, 0x{upper:04X}}}," for lower, upper in pairs]
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
