#!/usr/bin/env python3
"""Writes the Dutch lexique rule tables into modules/nl/nl_lexique_tables.cpp: the 162 cut rules,
expanded from the rule rows over the unit and tens word lists and compiled to pattern programs,
the empty diacritic table and the tag patterns of the inflecting word classes."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/nl/nl_lexique_tables.cpp"
UNITS = 29
TENS = 16
RULES = 162
FIRST_LINE = 21
LAST_LINE = 188

# The pattern notation, one token per program operation.
OPS = {"^": "PATTERN_ANCHORED", ".*": "PAT_REST", "$": "PAT_END"}


def word_list(text, label, count):
    match = re.search(r"the " + label + r" are the (\d+) words (.*?), in this order", text)
    check(match, f"no list of the {label}")
    words = [w.strip() for w in match.group(2).split(",")]
    check_count(label, len(words), count)
    check(int(match.group(1)) == count, f"{label}: stated {match.group(1)}")
    check(all(re.fullmatch(r"[a-z\u00e9]+", w) for w in words), f"{label}: odd word")
    return words


def expand(cell, units, tens):
    """The patterns of one row: quoted patterns, or one pattern with U or X put for each word."""
    patterns = re.findall(r'"([^"]+)"', cell)
    check(patterns, f"no pattern in '{cell}'")
    rest = re.sub(r'"[^"]+"', "", cell).strip(" ,")
    if not rest:
        return patterns
    check(len(patterns) == 1, f"one pattern expected in '{cell}'")
    (pattern,) = patterns
    match = re.fullmatch(r"for (?:(X) )?(.*?)( U)?", rest)
    check(match and bool(match.group(1)) != bool(match.group(3)), f"row text '{rest}'")
    variable = "X" if match.group(1) else "U"
    check(pattern.count(variable) == 1, f"'{pattern}' without its {variable}")
    words = []
    for item in re.split(r", then |, ", match.group(2)):
        item = item.strip()
        if item in ("each unit word", "each unit word U"):
            words += units
        elif item == "each tens word":
            words += tens
        else:
            check(re.fullmatch(r"[a-z]+", item), f"list item '{item}'")
            words.append(item)
    return [pattern.replace(variable, w) for w in words]


def compile_pattern(pattern):
    """The program of a pattern as C++ initialiser items."""
    check(pattern.startswith("^"), f"'{pattern}' is not anchored")
    out = [OPS["^"]]
    group = 0
    open_groups = []
    i = 1
    data = pattern.encode("cp1252")
    while i < len(data):
        c = data[i : i + 1]
        nxt = data[i + 1 : i + 2]
        if data[i : i + 2] == b".*":
            out.append(OPS[".*"])
            i += 2
        elif c == b"$":
            check(i == len(data) - 1, f"'{pattern}': '$' not last")
            out.append(OPS["$"])
            i += 1
        elif c == b"(":
            out += ["PAT_OPEN", str(group)]
            open_groups.append(group)
            group += 1
            i += 1
        elif c == b")":
            check(open_groups, f"'{pattern}': unbalanced")
            out += ["PAT_CLOSE", str(open_groups.pop())]
            i += 1
        elif nxt == b"?":
            out += ["PAT_LITERAL_REPEAT", byte(c[0]), "0", "1"]
            i += 2
        else:
            check(c not in (b".", b"*", b"?", b"^"), f"'{pattern}': stray byte {c[0]}")
            out += ["PAT_LITERAL", byte(c[0])]
            i += 1
    check(not open_groups, f"'{pattern}': unbalanced")
    out.append("PAT_ACCEPT")
    return out


def byte(b):
    return f"'{chr(b)}'" if 0x20 < b < 0x7F and chr(b) not in "'\\" else f"0x{b:02X}"


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Dutch compiled lexique rule tables")
    marker = "The Dutch table holds"
    intro = genlib.line_matching(lines, re.escape(marker) + ".*").group(0)
    check(genlib.stated_number(intro, r"holds (\d+) rules") == RULES, "stated rule count")
    units = word_list(intro, "unit words U", UNITS)
    tens = word_list(intro, "tens words", TENS)
    header, rows = genlib.table_after(lines, marker)
    check(header == ["lines", "patterns"], f"cut table header {header}")

    rules = []
    for first_cell, cell in rows:
        numbers = []
        for part in first_cell.split(","):
            part = part.strip()
            if "-" in part:
                a, b = (int(x) for x in part.split("-"))
                numbers += range(a, b + 1)
            else:
                numbers.append(int(part))
        patterns = expand(cell, units, tens)
        check_count(f"patterns of lines {first_cell}", len(patterns), len(numbers))
        rules += zip(numbers, patterns)
    check_count("cut rules", len(rules), RULES)
    numbers = [n for n, _ in rules]
    check(numbers == sorted(set(numbers)), "cut rule lines not rising")
    empty = genlib.line_matching(lines, r"Lines (.*) carry no rule\.").group(1)
    skipped = set()
    for part in re.split(r", | and ", empty):
        bounds = re.fullmatch(r"(\d+)(?: to (\d+))?", part.strip())
        check(bounds, f"empty line '{part}'")
        a = int(bounds.group(1))
        skipped.update(range(a, int(bounds.group(2) or a) + 1))
    check(set(numbers) == set(range(FIRST_LINE, LAST_LINE + 1)) - skipped, "cut rule lines")

    patterns_line = genlib.line_matching(lines, r"\*Morph tag patterns\.\* `morphTagPatterns` "
                                         r'returns "([^"]+)"').group(1)

    out = ["// Generated by tools/gen/nl_lexique_tables.py; do not edit.",
           '#include "modules/nl/nl_lexique_tables.h"', "",
           '#include "modules/polyglot/pattern.h"', "", "namespace tessivane {", "",
           "namespace {", ""]
    for line, pattern in rules:
        items = ", ".join(compile_pattern(pattern))
        out.append(f"// {pattern}")
        out.append(f"const uint8_t cut{line}[] = {{{items}}};")
    out += ["", "} // namespace", "", "const CutRule nl_cutRules[NL_CUT_RULES + 1] = {"]
    out += [f"    {{cut{line}, nullptr, {line}}}," for line, _ in rules]
    out += ["    {nullptr, nullptr, -1},", "};", "",
            "const DiacrRule nl_diacrRules[1] = {{0, 0, nullptr, nullptr, -1}};", "",
            f"const char nl_morphTagPatterns[] = {genlib.c_string(patterns_line.encode())};", "",
            "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
