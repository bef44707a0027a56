#!/usr/bin/env python3
"""Extracts the Portuguese tag guess's tables into modules/pt/pt_tag_tables.cpp: the 128 tag
texts a rule returns (the driver's table; the scanner's own copy is compared and may differ only
in rows 65 and 77, where the driver's texts stand), the 23 rule groups with their 64 conditions
and successors (the group table cross-checked against the listed condition and group records),
and the 44 word tests, written in the pattern-test notation from the test table and compiled."""
import re

import genlib
from genlib import check, check_count
from pattern_tests import compile_test

OUTPUT = "modules/pt/pt_tag_tables.cpp"
TEXTS, GROUPS, CONDITIONS, TESTS = 128, 23, 64, 44
# Rows the scanner's table writes differently; the driver's texts are the consistent ones.
DIFFERING_ROWS = {65, 77}


def numbered_texts(text):
    """The texts of a list like '1 "DACp."; 2 "AQ.apf/..."', by number."""
    found = re.findall(r'(\d+) "([^"]+)"', text)
    texts = dict((int(n), t) for n, t in found)
    check(len(texts) == len(found), "a tag row given twice")
    return texts


def conditions_of(text):
    """The conditions of a cell like '0 !3 !4' as (test, negated) pairs ('none' for none)."""
    if text == "none":
        return []
    out = []
    for piece in text.split():
        m = re.fullmatch(r"(!?)(\d+)", piece)
        check(m, f"condition '{piece}' not understood")
        out.append((int(m[2]), 1 if m[1] else 0))
    return out


def byte_class(text):
    """A pattern-test set body from a list like "`A`-`Z`, 0x8C, 0xC0-0xCF and `'`"."""
    body = []
    for piece in re.split(r",\s*(?:and\s+)?|\s+and\s+", text):
        piece = piece.strip().rstrip(".")
        m = re.fullmatch(r"(?:`(.)`|0x([0-9A-F]{2}))(?:-(?:`(.)`|0x([0-9A-F]{2})))?", piece)
        check(m, f"letter range '{piece}' not understood")
        ends = [m[1] and ord(m[1]) or int(m[2], 16)]
        if m[3] or m[4]:
            ends.append(m[3] and ord(m[3]) or int(m[4], 16))
        body.append("-".join(f"\\x{b:02X}" for b in ends))
    return "".join(body)


def letters_text(text):
    """The pattern of a suffix as the test table writes it ("byte 0xE9, g, u and then i or y")."""
    out = ""
    for piece in re.split(r",\s*|\s+and then\s+", text):
        m = re.fullmatch(r"byte 0x([0-9A-F]{2})", piece)
        if m:
            out += f"\\x{m[1]}"
            continue
        m = re.fullmatch(r"([a-z]) or ([a-z])", piece)
        if m:
            out += f"[{m[1]}{m[2]}]"
            continue
        check(re.fullmatch(r"[a-z]", piece), f"letter '{piece}' not understood")
        out += piece
    return out


def suffix_patterns(cell):
    """The endings of one test row: 'ends in a, b' (one per test), 'ends in x or xy' (an
    optional last letter), 'ends in cz or sz' (a set) or 'ends in Jeff (capital J)'."""
    m = re.fullmatch(r"ends in (.+)", cell)
    check(m, f"test '{cell}' is no ending")
    words = m[1]
    m = re.fullmatch(r"([a-z]+) or ([a-z]+)", words)
    if m and m[2].startswith(m[1]) and len(m[2]) == len(m[1]) + 1:
        return [f"{m[1]}{m[2][-1]}?"]
    if m and len(m[1]) == len(m[2]) and m[1][1:] == m[2][1:]:
        return [f"[{m[1][0]}{m[2][0]}]{m[1][1:]}"]
    if words.startswith("byte "):
        return [letters_text(words)]
    out = []
    for piece in words.split(", "):
        m = re.fullmatch(r"([A-Za-z]+)(?: \(capital ([A-Z])\))?", piece)
        check(m and (not m[2] or m[1].startswith(m[2])), f"ending '{piece}' not understood")
        out.append(m[1])
    return out


def word_tests(lines):
    intro = genlib.line_matching(lines, r"Word tests\. .*").group(0)
    capitals = byte_class(re.search(r"Capital letters are the bytes (.+?)(?:;|$)", intro)[1])
    small = byte_class(re.search(r"small letters are (.+?)(?: \(Windows-1252 letters\))?\.?$",
                                 intro)[1])
    header, rows = genlib.table_after(lines, "Word tests.")
    check(header == ["test", "matches when the word"], f"test header {header}")
    tests = {}
    for number, cell in rows:
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", number)
        first, last = int(m[1]), int(m[2] or m[1])
        if cell.startswith("is one capital letter followed by one or more small letters"):
            patterns = [f"^[{capitals}][{small}]+\\n$"]
        elif cell.startswith("consists of capital letters only"):
            patterns = [f"^[{capitals}]*\\n$"]
        else:
            patterns = [p + "\\n$" for p in suffix_patterns(cell)]
        check_count(f"tests {number}", len(patterns), last - first + 1)
        for t, pattern in zip(range(first, last + 1), patterns):
            check(t not in tests, f"test {t} given twice")
            tests[t] = pattern
    check(sorted(tests) == list(range(TESTS)), "tests not 0 to 43")
    return tests


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    document = genlib.read_lines(args.source)
    scanner = genlib.section(document, "Portuguese tagging rule scanner")
    lines = genlib.section(document, "Portuguese tagging rule driver")

    texts = numbered_texts(genlib.line_matching(lines, r"`tagTexts`, rows 1-128.*").group(0))
    check(sorted(texts) == list(range(1, TEXTS + 1)), "tag rows not 1 to 128")
    scanner_texts = numbered_texts(genlib.line_matching(scanner, r"Result table\. .*").group(0))
    check(sorted(scanner_texts) == sorted(texts), "the scanner's rows are not 1 to 128")
    differing = {n for n in texts if texts[n] != scanner_texts[n]}
    check(differing == DIFFERING_ROWS, f"rows {sorted(differing)} differ between the tables")

    header, rows = genlib.table_after(lines, "Rule groups (conditions")
    check(header[0] == "group" and header[1] == "conditions" and header[-1] == "successor",
          f"group header {header}")
    check_count("groups", len(rows), GROUPS)
    conditions, groups, successors = [], [], []
    for g, row in enumerate(rows):
        check(int(row[0]) == g, f"group {row[0]} out of order")
        own = conditions_of(row[1])
        groups.append((len(own), len(conditions)))
        conditions += own
        successors.append(int(re.match(r"\d+", row[-1])[0]))
        check(0 <= successors[-1] < GROUPS, f"group {g}: successor {successors[-1]}")
    check_count("conditions", len(conditions), CONDITIONS)
    listed = genlib.line_matching(lines, r"`groupConditions` in table order.*").group(0)
    stated = [(int(a), int(b)) for a, b in re.findall(r"\{(\d+),(\d+)\}", listed)]
    check(stated == [(c, f) for c, f in groups], "the group records disagree with the table")
    pairs = re.findall(r"\((\d+),([01])\)", listed)
    check(all((int(t), int(n)) in conditions for t, n in pairs), "a listed condition is missing")

    tests = word_tests(lines)
    check(all(0 <= t < TESTS for t, _ in conditions), "a condition names no test")

    out = ["// Generated by tools/gen/pt_tagtables.py from the tag guess's design tables; do not "
           "edit.", '#include "modules/pt/pt_tag_scanner.h"', "", "namespace tessivane {", "",
           "const TagRuleList pt_tagTexts[PT_TAG_TEXTS] = {"]
    for i in range(1, TEXTS + 1):
        text = texts[i].encode("cp1252")
        out.append(f"    {{{len(text)}, {genlib.c_string(text)}}},")
    out += ["};", "", "const TagGuard pt_tagConditions[PT_TAG_CONDITIONS] = {"]
    out += [f"    {{{t}, {n}}}," for t, n in conditions]
    out += ["};", "", "const TagConditionRun pt_tagGroups[PT_TAG_GROUPS] = {"]
    out += [f"    {{{count}, {first}}}," for count, first in groups]
    out += ["};", "", "const int8_t pt_tagSuccessors[PT_TAG_GROUPS] = {"]
    out += ["    " + ", ".join(str(s) for s in successors) + ",", "};", ""]
    for t in range(TESTS):
        out.append(f"// {tests[t]}")
        out.append(f"static const uint8_t test{t}[] = {{" +
                   ", ".join(str(b) for b in compile_test(tests[t])) + "};")
    out += ["", "const uint8_t *const pt_tagTests[PT_TAG_TESTS] = {"]
    out.append("    " + ", ".join(f"test{t}" for t in range(TESTS)) + ",")
    out += ["};", "const size_t pt_tagTestSizes[PT_TAG_TESTS] = {"]
    out.append("    " + ", ".join(f"sizeof test{t}" for t in range(TESTS)) + ",")
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
