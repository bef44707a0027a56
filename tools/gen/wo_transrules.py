#!/usr/bin/env python3
"""Writes the Wolof letter-to-sound rule source modules/wo/wo_lexique_transrules.tsv from the
document's four rule tables (French, English, native and general sets), its byte classes and its
left-context sets; tools/gen/trans_rules.py makes the scanner wo_lex_trans from it. Each rule
stands on the line its trace names; the counts of rules, outputs, right contexts and conditions
are checked.
"""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/wo/wo_lexique_transrules.tsv"
SETS = [("French set", "fra", 1, 66), ("English set", "eng", 67, 166),
        ("Native set", "native", 167, 284), ("General set", "general", 285, 394)]
# The rule lines: (first rule, last rule, line of the first).
LINES = [(1, 66, 29), (67, 166, 100), (167, 169, 209), (170, 231, 249), (232, 232, 312),
         (233, 284, 314), (285, 394, 372)]
CONDITIONS = {"after a vowel", "not after k", "after g or q", "word-initial",
              "after a stop letter"}
ENTRY = re.compile(r'(?P<pattern>.+?)(?: \((?P<condition>[a-z -]+)\))? → '
                   r'(?:"(?P<output>[^"]*)"|(?P<nothing>nothing))')
BYTES = re.compile(r"0x([0-9A-F]{2})(?:-0x([0-9A-F]{2}))?|\bNUL\b|(?<![\w-])([a-zA-Z])(?![\w-])")


def byte_list(text):
    """The bytes a cell lists: letters, NUL, 0xHH and ranges 0xHH-0xHH, escaped as \\xHH."""
    out = []
    for m in BYTES.finditer(text):
        if m.group(0) == "NUL":
            out.append(0)
        elif m.group(3):
            out.append(ord(m.group(3)))
        else:
            first = int(m.group(1), 16)
            out += range(first, int(m.group(2) or m.group(1), 16) + 1)
    check(out and len(out) == len(set(out)), f"bytes of '{text}'")
    return "".join(chr(b) if chr(b).isalpha() and b < 0x80 else f"\\x{b:02X}" for b in out)


def classes(lines):
    _, rows = genlib.table_after(lines, "Byte classes.")
    found = {}
    for name, cell in rows:
        # The letters whose second bytes are meant are named only to explain the bytes.
        found[name.split("}")[0].strip("{")] = byte_list(re.sub(r"the second bytes of [^(]*", "", cell))
    check(sorted(found) == ["C", "F", "V"], f"classes {sorted(found)}")
    return found


def left_contexts(lines):
    _, rows = genlib.table_after(lines, "Left-context programs.")
    found = {}
    for name, program, _ in rows:
        m = re.search(r"set of (.*?), then", program)
        if m:
            members = byte_list(m.group(1))
            found[name] = f"[^{members}]" if program.startswith("0x00, 0x28") else f"[{members}]"
        else:
            check(program == "0x00, 0x04, 0x02, 0x14, 0x16", f"program of '{name}'")
            found[name] = "<"
    check(set(found) == CONDITIONS, f"conditions {sorted(found)}")
    return found


def notation(text):
    """A pattern of the tables in the rule source's notation."""
    if text == "any byte but newline":
        return "{X}"
    text = re.sub(r"\[([^\]]*)\]", lambda m: "[" + "".join(
        f"\\x{t[2:]}" if t.startswith("0x") else t for t in m.group(1).split()) + "]", text)
    text = text.replace("(h)", "(h)?")
    return text.replace("^", "<").replace("$", ">")


def read_set(lines, title, block, first, last, contexts):
    at = next(i for i, ln in enumerate(lines) if ln.startswith(title + " ("))
    _, rows = genlib.table_after(lines[at:], title + " (")
    rules = []
    for numbers, cell in rows:
        low, _, high = numbers.partition("-")
        entries = cell.split("; ")
        check_count(f"rules {numbers}", len(entries), int(high or low) - int(low) + 1)
        for n, entry in enumerate(entries, int(low)):
            m = ENTRY.fullmatch(entry)
            check(m, f"rule {n}: '{entry}'")
            pattern = notation(m["pattern"])
            consumed, _, right = pattern.partition("/")
            condition = m["condition"]
            tag = left = ""
            if condition == "noun tag":
                tag = "+N."
            elif condition:
                check(condition in contexts, f"rule {n}: condition '{condition}'")
                left = contexts[condition]
            rules.append(dict(number=n, block=block, consumed=consumed, right=right, left=left,
                              tag=tag, output=m["output"] or ""))
    check([r["number"] for r in rules] == list(range(first, last + 1)), f"{title} numbers")
    return rules


def line_of(rule):
    for first, last, line in LINES:
        if first <= rule <= last:
            return line + rule - first
    raise genlib.GenError(f"rule {rule} has no line")


HEADER = """#! language: wo
#! charset: utf-8
#! vowels: {V}
#! consonants: {C}
#! front vowels: {F}
#! origins: fra=1 eng=2 none=3 wol=4
#! blocks: fra=1-66 eng=67-166 native=167-284:none,wol general=285-394:marked all=395-395:*
#! tag block: native
#! rules: 395
#! catch-alls: 394 395
#! letter case: ascii folded
#! strings table: WoTransStrings
#! index table: WoTransStringIndex
# The Wolof letter-to-sound rules, written by tools/gen/wo_transrules.py; each rule stands on
# the line its trace names. Fields: number, block, consumed pattern, right context, left
# context, tag test, output ("-" for none). "<" is the start byte 0x02, ">" the end byte 0x03.
# Words with the origin marker "fra" run the French rules, then the general ones; "eng" the
# English rules, then the general ones; "wol" the native rules, then the general ones; a word
# without a marker the native rules alone. Rule 395 takes any byte left with no result.
"""


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Wolof letter-to-sound scanner")
    cls = classes(lines)
    contexts = left_contexts(lines)
    rules = []
    for title, block, first, last in SETS:
        rules += read_set(lines, title, block, first, last, contexts)
    rules.sort(key=lambda r: r["number"])
    check_count("rules", len(rules), 394)
    check_count("right contexts", sum(bool(r["right"]) for r in rules), 44)
    check_count("conditional rules", sum(bool(r["left"] or r["tag"]) for r in rules), 22)
    empty = [r["number"] for r in rules if not r["output"]]
    check(empty == [15, 16, 41, 96, 111, 205, 394], f"rules without output {empty}")
    outputs = []
    for r in rules:
        if r["output"] not in outputs:
            outputs.append(r["output"])
    check_count("output strings", len(outputs), 160)
    check(outputs.index("") == 13, "the empty output is not string 13")
    out = HEADER.format(**cls).splitlines()
    for r in rules:
        line = line_of(r["number"])
        check(line > len(out), f"rule {r['number']} cannot stand on line {line}")
        while len(out) < line - 1:
            out.append("#")
        cells = [str(r["number"]), r["block"], r["consumed"], r["right"], r["left"], r["tag"],
                 r["output"]]
        out.append("\t".join(c or "-" for c in cells))
    check(len(out) == 481, f"the last rule on line {len(out)}")
    out.append("395\tall\t{X}\t-\t-\t-\t-")
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
