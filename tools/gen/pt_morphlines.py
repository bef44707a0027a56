#!/usr/bin/env python3
"""Extracts the Portuguese morphology relation lines given as tables into the rule source
modules/pt/pt_lexique_morphrules.tsv (read by morph_rules.py): the 40 orthographic, gender,
number and superlative lines (12-108), the 2081 verb lines of the 71 verb models (124-2961, see
pt_verblines.py), the 100 prefix lines (2978-3077) and the 139 derivational lines (3092-3364).
Counts checked: 40, 100 and 139 lines, their stated codes, the mapping counts of the lines whose
lists are given in prose, the prefixes' length histogram, every verb model's relations and
records against the model index, and the 4720 records."""
import os
import re
import tempfile

import genlib
import morph_rules
import pt_verblines
from genlib import check, check_count

OUTPUT = "modules/pt/pt_lexique_morphrules.tsv"
FLAGS = {"": "00", "[a]": "10", "[b]": "01", "[ab]": "11"}
VERB_LINES = 2081  # relation lines 40 to 2120, morphrules lines 124 to 2961
RECORDS = 4720
# Analysis rules of the scanner as the relation tables give them.
SCAN_RULES = 2403
# Lines whose candidates no lexicon is expected to confirm; kept as given so that every code
# stays where it is, each with a remark in the source.
REMARKS = {
    37: "the B tags are plural although ending B has no s",
    47: "the third and fourth mappings are the same pair",
    62: "the kept i or \\xED stays before ises, so pa\\xEDs gives pa\\xEDises",
    70: "pattern A holds the same alternative twice",
    3160: "relates two plural forms through aniis",
    3350: "the final a is not kept, so rapidamente gives rapidaa",
}


def escaped(text):
    """Text as the rule source writes it: ASCII, \\xHH for the other cp1252 bytes."""
    return "".join(chr(b) if 0x20 < b < 0x7F and b != 0x5C else f"\\x{b:02X}"
                   for b in text.encode("cp1252"))


def mappings(text):
    """The pairs of a list like '"A..sm" > "A..sf" [a]; "N..sm" > "N..sf" [ab]'."""
    out = []
    for piece in text.split(";"):
        piece = re.sub(r"\s*\([^)]*\)\s*$", "", piece.strip().rstrip("."))
        m = re.fullmatch(r'"([^"]+)" > "([^"]+)"(?: (\[a?b?\]))?', piece)
        check(m, f"mapping '{piece}' not understood")
        out.append(f"{m[1]}={m[2]}:{FLAGS[m[3] or '']}")
    return out


def quoted(cell):
    """The text of a cell like '"ão"', '(empty)', '-' or 'œ (the byte 0x9C)'."""
    if cell in ("(empty)", "-"):
        return ""
    if cell.startswith("œ"):
        return "œ"
    m = re.fullmatch(r'"([^"]*)"', cell)
    check(m, f"cell '{cell}' not understood")
    return m[1]


def kept_cell(cell):
    """(context class, literal kept text) of a kept cell ('-', '"e"' or '"i" or "í"')."""
    m = re.fullmatch(r'"(.)" or "(.)"', cell)
    if m:
        return "[" + escaped(m[1] + m[2]) + "]", ""
    return "", quoted(cell)


def relation(line, kept, a, b, pairs, context=""):
    check(not a or not b or a[0] != b[0], f"line {line}: the endings begin alike")
    return dict(line=line, kind="ending", context=context, a=kept + a, b=kept + b,
                pairs=pairs)


def nominal_lines(lines):
    prose = {}
    for n, count in ((28, 14), (47, 15)):
        text = genlib.line_matching(lines, rf"Line {n} has {count} mappings: .*").group(0)
        body = text[text.index(": ") + 2:]
        body = re.split(r'(?<=["\]])\. ', body)[0]
        prose[n] = mappings(body)
        check_count(f"mappings of line {n}", len(prose[n]), count)
    out = []
    _, rows = genlib.table_after(lines, "Group 1, accented")
    for line, codes, a, b in rows:
        out.append(dict(line=int(line), kind="variant", context="", a=quoted(a), b=quoted(b),
                        pairs=None, codes=codes))
    for marker, kept in (("Group 2, gender", False), ("Group 3, number", True),
                         ("Group 4, absolute", False)):
        _, rows = genlib.table_after(lines, marker)
        for row in rows:
            line, codes = int(row[0]), row[1]
            context, literal = kept_cell(row[2]) if kept else ("", "")
            a, b, listed = row[-3], row[-2], row[-1]
            if listed == "see below":
                pairs = prose[line]
            elif listed.startswith("the same five mappings as line "):
                source = int(listed.split()[-1])
                pairs = next(r["pairs"] for r in out if r["line"] == source)
                check_count(f"mappings of line {line}", len(pairs), 5)
            else:
                pairs = mappings(listed)
            r = relation(line, literal, quoted(a), quoted(b), pairs, context)
            r["codes"] = codes
            out.append(r)
    check_count("nominal relation lines", len(out), 40)
    for n, r in enumerate(out):
        check(r["codes"] == f"{2 * n}, {2 * n + 1}", f"line {r['line']}: codes {r['codes']}")
    return out


def prefix_lines(lines):
    text = genlib.line_matching(lines, r"The 100 prefixes in line order .*").group(0)
    first = int(re.search(r"\(line (\d+) first\)", text)[1])
    listed = re.search(r": (.*?)\. Lengths:", text)[1].split(", ")
    check_count("prefixes", len(listed), 100)
    check(len(set(listed)) == 100, "a prefix given twice")
    stated = re.search(r"Lengths: (.*?)\. ", text)[1]
    histogram = {}
    for count, length in re.findall(r"(\w+) (?:prefix |)of (\d+)", stated):
        histogram[int(length)] = 1 if count == "one" else int(count)
    found = {}
    for p in listed:
        found[len(p)] = found.get(len(p), 0) + 1
    check(found == histogram, f"prefix lengths {found} against {histogram}")
    header, rows = genlib.table_after(lines, "`TagMapping` list, shared by the two records")
    nodes = []
    for row in rows:
        a, b = quoted(row[0]), quoted(row[1])
        check(a == b, f"prefix mapping {a} > {b}")
        if row[2] == "all 100":
            skip = None
        else:
            m = re.fullmatch(r'all except the "(\w+)" line \((\d+)\)', row[2])
            check(m and listed.index(m[1]) + first == int(m[2]), f"exception '{row[2]}'")
            skip = m[1]
        nodes.append((a, skip))
    check_count("prefix mappings", len(nodes), 3)
    return [dict(line=first + i, kind="prefix", context="", a=p, b="",
                 pairs=[f"{t}={t}:11" for t, skip in nodes if skip != p])
            for i, p in enumerate(listed)]


def derivational_lines(lines):
    header, rows = genlib.table_after(lines, "In the table a relation is written")
    check(header == ["relation lines", "tag mappings"], f"relation header {header}")
    out = []
    entry = re.compile(r"(\d+) (?:\[(\w+)\] )?(\S+) → (\S+)")
    for cells in rows:
        pairs = mappings(cells[1])
        for piece in cells[0].split(", "):
            m = entry.fullmatch(piece)
            check(m, f"relation '{piece}' not understood")
            a, b = ("" if e == "∅" else e for e in (m[3], m[4]))
            out.append(relation(int(m[1]), m[2] or "", a, b, pairs))
    out.sort(key=lambda r: r["line"])
    check_count("derivational relation lines", len(out), 139)
    check(len({r["line"] for r in out}) == 139, "a derivational line given twice")
    check_count("lines 3092 to 3141", sum(r["line"] <= 3141 for r in out), 43)
    return out


def stated_codes(lines, derivational, base):
    """Checks the codes the derivational Part states for its lines."""
    code = {r["line"]: base + 2 * i for i, r in enumerate(derivational)}
    text = genlib.line_matching(lines, r"- When the kept part and ending A are both empty.*")[0]
    listed = re.search(r"on lines ([\d, and]+) \(codes ([\d, and]+)\)", text)
    numbers = [re.findall(r"\d+", listed[k]) for k in (1, 2)]
    for line, c in zip(*numbers):
        check(code[int(line)] == int(c), f"line {line}: code {code[int(line)]}, stated {c}")
    for r in derivational:
        if r["line"] in (int(x) for x in numbers[0]):
            check(not r["a"], f"line {r['line']} keeps something")
    worked = re.findall(r"code (\d+) \(line (\d+)", "\n".join(lines))
    check(worked, "no worked reading")
    for c, line in worked:
        check(code[int(line)] // 2 == int(c) // 2, f"line {line}: worked code {c}")


def row(r):
    pairs = " | ".join(r["pairs"]) if r["pairs"] is not None else ""
    return "\t".join([str(r["line"]), r["kind"], r["context"], escaped(r["a"]),
                      escaped(r["b"]), pairs])


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    document = genlib.read_lines(args.source)
    nominal = nominal_lines(genlib.section(document, "Orthographic, nominal and adjectival "
                                                     "relations"))
    prefixes = prefix_lines(genlib.section(document, "Prefix rules"))
    derivational_part = genlib.section(document, "Derivational relations")
    derivational = derivational_lines(derivational_part)
    verbs, _ = pt_verblines.verb_lines(document)
    check_count("verb relation lines", len(verbs), VERB_LINES)
    pt_verblines.check_index(document, verbs)
    verbs.sort(key=lambda r: r["line"])
    base = 2 * (len(nominal) + len(verbs) + len(prefixes))
    check(base == 4442, f"derivational codes start at {base}")
    stated_codes(derivational_part, derivational, base)
    check_count("records", base + 2 * len(derivational), RECORDS)
    given = len(nominal) + len(verbs) + len(prefixes) + len(derivational)
    out = ["#! language: pt", "#! charset: cp1252", f"#! rule lines: {given}",
           f"#! records: {RECORDS}", "#! rule order: code point",
           "#! prefix records: addition first", "#! prefix recursion: no",
           "# Generated by tools/gen/pt_morphlines.py from the relation tables; do not edit.",
           "# The Portuguese relation lines: line, kind, kept class, side A, side B (a literal",
           "# kept part leads both sides), tag mappings tagsA=tagsB:flags (aIsBase, bIsBase)."]
    remarks = {**REMARKS, **pt_verblines.REMARKS}
    for r in nominal + verbs + prefixes + derivational:
        if r["line"] in remarks:
            out.append(f"# {r['line']}: kept as given; {remarks[r['line']]}.")
        out.append(row(r))
    text = "\n".join(out) + "\n"
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "rules.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        options = {"rule order": "code point", "prefix records": "addition first",
                   "prefix recursion": "no"}
        records, rules = morph_rules.build(morph_rules.read(path), "cp1252", options)
    check_count("scanner rules", len(rules), SCAN_RULES)
    pt_verblines.check_rules(records, rules, [r["line"] for r in verbs])
    genlib.emit(text, args.output)


if __name__ == "__main__":
    genlib.run(main)
