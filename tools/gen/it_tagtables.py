#!/usr/bin/env python3
"""Extracts the Italian tag guess's tables into modules/it/it_tag_tables.cpp: the 100 tag texts
a rule returns, the 23 rule groups with their conditions (from the "Runs when" column) and the
group after which a tag resumes the walk, and the pattern tests the conditions name, compiled
from the committed test source modules/it/it_tag_tests.txt (test number, pattern)."""
import os
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/it/it_tag_tables.cpp"
TESTS_SOURCE = os.path.join(genlib.ROOT, "modules/it/it_tag_tests.txt")
STRINGS, GROUPS, CONDITIONS, TESTS = 100, 23, 158, 135

OPS = {"LITERAL": 4, "ANY": 8, "WIDE_SET": 16, "END": 20, "ACCEPT": 22}
RUN, REPEAT = 1, 3


def tests_of(text):
    """The test numbers of a list like "34 to 36, 19, 37 to 41"."""
    out = []
    for piece in text.split(","):
        piece = piece.strip()
        m = re.fullmatch(r"(\d+) to (\d+)", piece)
        out += list(range(int(m[1]), int(m[2]) + 1)) if m else [int(piece)]
    return out


def conditions_of(text):
    if text == "always":
        return []
    out = []
    for clause in re.split(r", (?=test|none)", text):
        m = re.fullmatch(r"tests? (\d+) (holds|does not)", clause)
        if m:
            out.append((int(m[1]), 0 if m[2] == "holds" else 1))
            continue
        m = re.fullmatch(r"none of tests (.*)", clause)
        check(m, f"condition '{clause}' not understood")
        out += [(t, 1) for t in tests_of(m[1])]
    return out


def parse_set(body):
    """The members of a bracket body: bytes, ranges a-b, \\n and \\xHH."""
    items, i = [], 0
    while i < len(body):
        if body[i] == "\\":
            if body[i + 1] == "n":
                items.append(10)
                i += 2
            else:
                items.append(int(body[i + 2:i + 4], 16))
                i += 4
        else:
            items.append(body[i])
            i += 1
    members = set()
    k = 0
    while k < len(items):
        a = items[k] if isinstance(items[k], int) else items[k].encode("cp1252")[0]
        if k + 2 < len(items) and items[k + 1] == "-":
            b = items[k + 2] if isinstance(items[k + 2], int) else items[k + 2].encode("cp1252")[0]
            check(a <= b, f"range {a}-{b} reversed")
            members |= set(range(a, b + 1))
            k += 3
        else:
            members.add(a)
            k += 1
    check(0 not in members, "NUL in a set")
    return members


def compile_test(pattern):
    """A pattern program from the notation: ^ anchors; [..] sets, \\n, \\xHH and bytes match one
    byte; {n,m}, {n,}, *, + and ? repeat the item before; $ at the end requires the subject's end."""
    anchored = pattern.startswith("^")
    i = 1 if anchored else 0
    items = []  # (operation bytes of the single-byte match, repeat or None)
    end = False
    while i < len(pattern):
        c = pattern[i]
        if c == "$" and i == len(pattern) - 1:
            end = True
            i += 1
            continue
        if c == "[":
            j = pattern.index("]", i + 2)
            members = parse_set(pattern[i + 1:j])
            bitmap = bytearray(32)
            for b in members:
                bitmap[b >> 3] |= 1 << (b & 7)
            item = [OPS["WIDE_SET"]] + list(bitmap)
            i = j + 1
        elif c == "\\":
            if pattern[i + 1] == "n":
                item, i = [OPS["LITERAL"], 10], i + 2
            else:
                item, i = [OPS["LITERAL"], int(pattern[i + 2:i + 4], 16)], i + 4
        elif c == ".":
            item, i = [OPS["ANY"]], i + 1
        else:
            item, i = [OPS["LITERAL"], c.encode("cp1252")[0]], i + 1
        repeat = None
        if i < len(pattern) and pattern[i] in "*+?{":
            if pattern[i] == "{":
                j = pattern.index("}", i)
                low, _, high = pattern[i + 1:j].partition(",")
                repeat = (int(low), 255 if high == "" and "," in pattern[i + 1:j] else
                          int(high or low))
                i = j + 1
            else:
                repeat = {"*": (0, 255), "+": (1, 255), "?": (0, 1)}[pattern[i]]
                i += 1
        items.append((item, repeat))
    program = [0x60 if anchored else 0]
    for item, repeat in items:
        if repeat is None:
            program += item
        else:
            check(item[0] != OPS["ANY"] or repeat[1] == 255, "bounded any-repeat unsupported")
            program += [item[0] + REPEAT] + item[1:] + list(repeat)
    if end:
        program.append(OPS["END"])
    program.append(OPS["ACCEPT"])
    return program


def read_tests():
    tests = {}
    with open(TESTS_SOURCE, encoding="cp1252") as f:
        for number, raw in enumerate(f, 1):
            row = raw.rstrip("\n")
            if not row.strip() or row.startswith("#"):
                continue
            cells = row.split("\t")
            check(len(cells) == 2, f"{TESTS_SOURCE} ({number}): a test is: number, pattern")
            test = int(cells[0])
            check(0 <= test < TESTS and test not in tests, f"test {test} out of place")
            tests[test] = compile_test(cells[1])
    return tests


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Italian tag-rule scanner")

    _, rows = genlib.table_after(lines, "`it_tagStrings`")
    strings = {}
    for row in rows:
        for k in range(0, len(row), 2):
            strings[int(row[k])] = re.fullmatch(r'"([^"]*)"', row[k + 1])[1]
    check_count("tag texts", len(strings), STRINGS)
    check(sorted(strings) == list(range(1, STRINGS + 1)), "tag indexes not 1 to 100")

    _, rows = genlib.table_after(lines, "Rule groups.")
    check_count("groups", len(rows), GROUPS)
    groups = []
    for g, row in enumerate(rows):
        check(int(row[0]) == g, f"group {row[0]} out of order")
        after = GROUPS - 1 if row[2] == "end" else int(row[2]) - 1
        groups.append((conditions_of(row[1]), after))
    conditions = [c for conds, _ in groups for c in conds]
    check_count("conditions", len(conditions), CONDITIONS)
    check(all(0 <= t < TESTS for t, _ in conditions), "a condition names no test")

    tests = read_tests()
    out = ["// Generated by tools/gen/it_tagtables.py from the tag guess's design tables and",
           "// modules/it/it_tag_tests.txt; do not edit.",
           '#include "modules/it/it_tag_scanner.h"', "", "namespace tessivane {", "",
           "const TagRuleList it_tagStrings[IT_TAG_STRINGS] = {"]
    for i in range(1, STRINGS + 1):
        text = strings[i].encode("cp1252")
        out.append(f"    {{{len(text)}, {genlib.c_string(text)}}},")
    out += ["};", "", "const TagGuard it_tagConditions[IT_TAG_CONDITIONS] = {"]
    out += [f"    {{{t}, {n}}}," for t, n in conditions]
    out += ["};", "", "const ItTagGroup it_tagRuleGroups[IT_TAG_GROUPS] = {"]
    first = 0
    for conds, _ in groups:
        out.append(f"    {{{len(conds)}, {first}}},")
        first += len(conds)
    out += ["};", "", "const int8_t it_tagGroupSuccessors[IT_TAG_GROUPS] = {"]
    out.append("    " + ", ".join(str(a) for _, a in groups) + ",")
    out += ["};", ""]
    # A test the source does not give matches nothing: the empty set never accepts a byte.
    never = [0, OPS["WIDE_SET"]] + [0] * 32 + [OPS["ACCEPT"]]
    for t in range(TESTS):
        program = tests.get(t, never)
        out.append(f"static const uint8_t test{t}[] = {{" +
                   ", ".join(str(b) for b in program) + "};")
    out += ["", "const uint8_t *const it_tagTests[IT_TAG_TESTS] = {"]
    out.append("    " + ", ".join(f"test{t}" for t in range(TESTS)) + ",")
    out += ["};", "const size_t it_tagTestSizes[IT_TAG_TESTS] = {"]
    out.append("    " + ", ".join(f"sizeof test{t}" for t in range(TESTS)) + ",")
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
