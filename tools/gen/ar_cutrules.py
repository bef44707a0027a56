#!/usr/bin/env python3
"""Expands the Arabic cut-rule table of the lexique's rule data (parameterised rows with k and m
ranges, the byte sets M and N, the tag pattern Q and the alternative sets E and F) into the 100
rules of modules/ar/ar_cut_rules.cpp: one pattern program per rule (the pattern notation of
pattern_tests.py in cp1256, with capture groups) and each rule's tag alternatives, one pattern per
group. The programs are set into the rule table by initArCutRules at static initialisation."""
import re

import genlib
import pattern_tests
from genlib import check, check_count

OUTPUT = "modules/ar/ar_cut_rules.cpp"
RULES, FIRST_LINE = 100, 12
ENCODING = "cp1256"


def byte_set(lines, name):
    """The bytes of a set the prose lists as "<name>, the ... {label XX, ...}" or "every byte
    except NUL, label XX, ..."."""
    text = " ".join(lines)
    match = re.search(r"\b" + name +
                      r", (the [^{]*\{([^}]*)\}|every byte except NUL, ([^.;]*))", text)
    check(match, f"set {name} not found")
    members = [int(h, 16) for h in re.findall(r"\b([0-9A-F]{2})\b", match.group(2) or
                                                 match.group(3))]
    check(members, f"set {name} empty")
    escaped = "".join(f"\\x{b:02X}" for b in members)
    return f"[{escaped}]" if match.group(2) else f"[^{escaped}]"


def split_top(text, separator):
    """text split at separator outside parentheses and quotes."""
    parts, depth, quoted, start = [], 0, False, 0
    for i, c in enumerate(text):
        if c == '"':
            quoted = not quoted
        elif not quoted and c in "()":
            depth += 1 if c == "(" else -1
        elif not quoted and depth == 0 and text.startswith(separator, i):
            parts.append(text[start:i])
            start = i + len(separator)
    parts.append(text[start:])
    return [p.strip() for p in parts]


def parse_alternatives(cell, q, sets):
    """The alternatives of a cell: each a tuple of tag patterns, one per group."""
    if cell in sets:
        return sets[cell]
    alternatives = []
    for part in split_top(cell, ";"):
        inner = part[1:-1] if part.startswith("(") and part.endswith(")") else part
        patterns = []
        for token in split_top(inner, ","):
            if token == "Q":
                patterns.append(q)
            else:
                check(re.fullmatch(r'"[^"]+"', token), f"alternative '{token}' not understood")
                patterns.append(token[1:-1])
        alternatives.append(tuple(patterns))
    return alternatives


def expand(pattern, k=None, m=None):
    for name, value in (("k", k), ("m", m)):
        if value is not None:
            pattern = pattern.replace("{" + name + "}", "{" + str(value) + "}")
    check("{k}" not in pattern and "{m}" not in pattern, f"parameter left in {pattern}")
    return pattern


def lines_of(cell):
    match = re.fullmatch(r"(\d+)(?: to (\d+))?", cell)
    check(match, f"lines '{cell}' not understood")
    first = int(match.group(1))
    return list(range(first, int(match.group(2) or first) + 1))


def rules_of_table(rows, q, sets, marks):
    """(line, pattern, alternatives) of every rule, in table order."""
    rules, by_line = [], {}

    def add(line, pattern, alternatives):
        for name, members in marks.items():
            pattern = pattern.replace(f"[{name}]", members)
        rules.append((line, pattern, alternatives))
        by_line[line] = alternatives

    for cells in rows:
        check_count(f"cells of row {cells[0]}", len(cells), 3)
        numbers, pattern_cell, alternatives_cell = cells
        lines = lines_of(numbers)
        if pattern_cell.startswith("for k = 1 to 6 in turn"):
            # Eight rules for each k, at lines first + 8(k - 1) + j.
            forms = re.findall(r"j = (\d+)(?: to (\d+))? (\^\S*\$)", pattern_cell)
            check([f[0] for f in forms] == ["0", "1", "2"], "j forms changed")
            check("m = j - 1" in pattern_cell, "m of the j forms changed")
            only = re.fullmatch(r"j = 0: (.*) only; j = 1 to 7: (set [A-Z])", alternatives_cell)
            check(only, "alternatives of the j forms not understood")
            first_alternatives = parse_alternatives(only.group(1), q, sets)
            rest = sets[only.group(2)]
            for k in range(1, 7):
                for j in range(8):
                    line = lines[0] + 8 * (k - 1) + j
                    form = forms[min(j, 2)][2]
                    add(line, expand(form, k=k, m=j - 1 if j >= 2 else None),
                        first_alternatives if j == 0 else rest)
            continue
        match = re.match(r"(\^\S*\$)(?: for ([km]) = 1 to (\d+))?", pattern_cell)
        check(match, f"pattern '{pattern_cell}' not understood")
        definition = re.fullmatch(r"(set [A-Z]): (.*)", alternatives_cell)
        if definition:
            sets[definition.group(1)] = parse_alternatives(definition.group(2), q, sets)
            alternatives = sets[definition.group(1)]
        elif alternatives_cell.startswith("as line "):
            alternatives = by_line[int(alternatives_cell[8:])]
        else:
            alternatives = parse_alternatives(alternatives_cell, q, sets)
        if match.group(2):
            count = int(match.group(3))
            check_count(f"lines {numbers}", len(lines), count)
            for n, line in enumerate(lines, start=1):
                add(line, expand(match.group(1), **{match.group(2): n}), alternatives)
        else:
            check_count(f"lines {numbers}", len(lines), 1)
            add(lines[0], expand(match.group(1)), alternatives)
    return rules


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = [line.strip() for line in
             genlib.section(genlib.read_lines(args.source), "Arabic lexique rule data")]
    marks = {"M": byte_set(lines, "M"), "N": byte_set(lines, "N")}
    q = genlib.line_matching(lines, r'.*Q stands for the tag pattern "([^"]+)"').group(1)
    _, rows = genlib.table_after(lines, "Sets used in the patterns")
    rules = rules_of_table(rows, q, {}, marks)
    check_count("cut rules", len(rules), RULES)
    check([line for line, _, _ in rules] == list(range(FIRST_LINE, FIRST_LINE + RULES)),
          "rule lines not 12 to 111 in table order")

    out = ["// Generated by tools/gen/ar_cutrules.py from the lexique's rule data; do not edit.",
           '#include "modules/ar/ar_lexique_data.h"', "", "namespace tessivane {", "",
           "namespace {", ""]
    filters = {}
    for line, pattern, alternatives in rules:
        groups = pattern.count("(")
        check(all(len(a) == groups for a in alternatives),
              f"line {line}: an alternative without one pattern per group")
        program = pattern_tests.compile_test(pattern, ENCODING)
        out.append(f"// line {line}: {pattern}")
        out.append(f"const uint8_t program{line}[] = {{{', '.join(map(str, program))}}};")
        key = tuple(alternatives)
        if key not in filters:
            name = f"filter{line}"
            filters[key] = name
            cells = ", ".join(genlib.c_string(p.encode("ascii")) for a in alternatives for p in a)
            out.append(f"const char *const patterns{line}[] = {{{cells}}};")
            out.append(f"const CutTagFilter {name} = {{{len(alternatives)}, {groups}, "
                       f"patterns{line}}};")
        out.append("")
    out += ["} // namespace", "",
            f"const uint8_t *const arCutPrograms[{RULES}] = {{" +
            ", ".join(f"program{line}" for line, _, _ in rules) + "};", "",
            f"CutRule arCutRules[{RULES + 1}] = {{"]
    for line, _, alternatives in rules:
        out.append(f"    {{nullptr, &{filters[tuple(alternatives)]}, {line}}},")
    out += ["    {nullptr, nullptr, -1},", "};", "",
            "void initArCutRules() {",
            f"    for (int i = 0; i < {RULES}; ++i)",
            "        arCutRules[i].program = arCutPrograms[i];", "}", "",
            "namespace {", "const bool arCutRulesSet = (initArCutRules(), true);", "}", "",
            "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
