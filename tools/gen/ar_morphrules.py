#!/usr/bin/env python3
"""Extracts the Arabic morphology scanner's rules into modules/ar/ar_lexique_morphrules.tsv: rule
1 (the word's last byte, every record that puts an enclitic or ending on), rule 2 (its first byte,
every record that puts a proclitic on), the proclitic rules 3 to 20 anchored at the word start and
the end rules 21 to 55 with the newline as trailing context, each with the records it appends.
Texts are cp1256 with a letter's shadda before its vowel mark."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/ar/ar_lexique_morphrules.tsv"
RULES = 55
HEADER = """#! language: ar
#! charset: cp1256
#! scan rules: 55
# The Arabic morphology scanner's rules, one a row in rule order (the order of their results),
# written by tools/gen/ar_morphrules.py; tools/gen/morph_rules.py makes the scanner ar_lex_morph
# from them. Fields: rule number, flex pattern over the word and its newline ("^" the word start,
# "$" its end, cp1256 bytes written \\xHH), the morphology records it reports, in order.
"""
SHADDA, VOWELS = 0xF8, {0xF0, 0xF1, 0xF2, 0xF3, 0xF5, 0xF6, 0xFA}


def stored(text):
    data = bytearray(text.encode("cp1256"))
    for i in range(len(data) - 1):
        if data[i] in VOWELS and data[i + 1] == SHADDA:
            data[i], data[i + 1] = data[i + 1], data[i]
    return bytes(data)


def flex(data):
    return "".join(f"\\x{b:02X}" for b in data)


def series(cell, count):
    """The records of a cell 'records a, b, c and so on up to z (n records...'."""
    match = re.search(r"records (\d+), (\d+), (\d+) and so on up to (\d+) \((\d+) records", cell)
    check(match, f"series in '{cell[:40]}...' not understood")
    first, second, _, last, n = map(int, match.groups())
    codes = list(range(first, last + 1, second - first))
    check_count("records of the series", len(codes), n)
    check_count("records of the series", n, count)
    return codes


def listed(lines, opening, first, last):
    """The numbered rules of the prose list after the line's opening words and the first colon:
    {number: (bytes, records)}."""
    match = genlib.line_matching(lines, re.escape(opening) + r"[^:]*: ")
    text = match.string[match.end():]
    rules = {}
    for entry in text.rstrip(".").split("; "):
        match = re.fullmatch(r'(\d+) (?:"([^"]+)"|\w+ \S+ \(([0-9A-F]{2})\)) (.*)', entry)
        check(match, f"rule '{entry}' not understood")
        number = int(match.group(1))
        data = stored(match.group(2)) if match.group(2) else bytes([int(match.group(3), 16)])
        records = [int(r) for r in re.findall(r"(\d+) \(", match.group(4))]
        check(records, f"rule {number}: no records")
        rules[number] = (data, records)
    check(sorted(rules) == list(range(first, last + 1)), f"rules {first} to {last} not all listed")
    return rules


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = [line.strip() for line in
             genlib.section(genlib.read_lines(args.source), "Arabic morphology scanner")]
    _, rows = genlib.table_after(lines, "2. Scanning.")
    cells = {row[0]: row for row in rows}
    check(cells["1"][1].startswith("the last byte of the word"), "rule 1 changed")
    check(cells["2"][1].startswith("at the start of the word, any byte"), "rule 2 changed")
    rules = {1: (".$", series(cells["1"][2], 33)), 2: ("^.", series(cells["2"][2], 18))}
    for number, (data, records) in listed(lines, "Proclitic rules, text", 3, 20).items():
        rules[number] = ("^" + flex(data), records)
    for number, (data, records) in listed(lines, "End rules, text", 21, 55).items():
        rules[number] = (flex(data) + "$", records)
    check_count("scan rules", len(rules), RULES)
    check(rules[52][1] == [37, 39, 92], "rule 52's three records changed")
    check(rules[27][0] == "\\xDF\\xF5\\xE4\\xF8\\xF3$", "the shadda of rule 27 out of place")
    out = [HEADER.rstrip("\n")]
    for number in range(1, RULES + 1):
        pattern, records = rules[number]
        out.append(f"{number}\t{pattern}\t{' '.join(map(str, records))}")
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
