#!/usr/bin/env python3
"""Writes the Wolof rewrite tables into modules/wo/wo_rewrite_rules.cpp: the 13 symbol classes,
the 21 replacements and the 61 rules of the three rule sets, their patterns parsed from the
document's notation ([n] a class, (X) X or nothing, {X, Y} X or else Y, !X not X, $ the word
boundary, parts of a sequence separated by blanks).
"""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/wo/wo_rewrite_rules.cpp"
SETS = [(8, 0), (49, 0), (4, 1)]  # rule count and flags of each set


class Patterns:
    """The patterns in the order they are defined, each once, by their written form."""

    # The characters a literal may hold.
    LITERAL = r"[0-9A-Za-z@%:$]+"

    def __init__(self):
        self.defined = []
        self.names = {}

    def add(self, key, text):
        if key not in self.names:
            self.names[key] = f"p{len(self.defined)}"
            self.defined.append(f"constexpr RewritePattern {self.names[key]} = {text};")
        return "&" + self.names[key]

    def literal(self, symbols):
        return self.add(("lit", symbols),
                        f"{{REWRITE_LITERAL, {genlib.c_string(symbols.encode())}, "
                        f"{len(symbols.encode())}, nullptr, nullptr}}")

    def parse(self, text):
        """A pattern of the notation, or None for "—" and "∅"."""
        text = text.strip()
        if text in ("—", "∅"):
            return None
        parts = split(text, " ")
        if len(parts) > 1:
            items = [self.parse(p) for p in parts]
            ref = items[-1]
            for i in range(len(items) - 2, -1, -1):
                ref = self.add(("seq", items[i], ref),
                               f"{{REWRITE_SEQUENCE, nullptr, 0, {items[i]}, {ref}}}")
            return ref
        m = re.fullmatch(r"\[(\d+)\]", text)
        if m:
            return self.add(("class", int(m[1])),
                            f"{{REWRITE_CLASS, nullptr, {int(m[1])}, nullptr, nullptr}}")
        if text.startswith("!"):
            inner = self.parse(text[1:])
            return self.add(("not", inner), f"{{REWRITE_NEGATION, nullptr, 0, {inner}, nullptr}}")
        if text.startswith("(") and text.endswith(")"):
            inner, empty = self.parse(text[1:-1]), self.literal("")
            return self.add(("alt", inner, empty),
                            f"{{REWRITE_ALTERNATIVE, nullptr, 0, {inner}, {empty}}}")
        if text.startswith("{") and text.endswith("}"):
            choices = split(text[1:-1], ", ")
            check(len(choices) == 2, f"alternative '{text}'")
            a, b = self.parse(choices[0]), self.parse(choices[1])
            return self.add(("alt", a, b), f"{{REWRITE_ALTERNATIVE, nullptr, 0, {a}, {b}}}")
        check(re.fullmatch(self.LITERAL, text), f"literal '{text}'")
        return self.literal(text)


def split(text, sep):
    """text split at sep outside brackets."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        depth += c in "([{"
        depth -= c in ")]}"
        if depth == 0 and text.startswith(sep, i):
            parts.append(text[start:i])
            i += len(sep)
            start = i
            continue
        i += 1
    parts.append(text[start:])
    check(depth == 0, f"brackets of '{text}'")
    return parts


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Wolof phonetic rewrite module")
    text = "\n".join(lines)
    stamp = re.search(r'`WoRewriteModule::rulesStamp` \| the build stamp text of the rule '
                      r'data: "([^"]+)"', text)
    check(stamp, "no stamp")
    _, rows = genlib.table_after(lines, "The Wolof symbol classes")
    classes = [row[1].replace(" ", "") for row in rows]
    check([int(r[0]) for r in rows] == list(range(13)), "classes 0 to 12")
    line = genlib.line_matching(lines, r"^The Wolof replacements \(index: text\): (.*)\.$")
    replacements = []
    for n, t in re.findall(r"(\d+) ([^;]+)", line.group(1)):
        check(int(n) == len(replacements), f"replacement {n}")
        replacements.append("" if t == "empty" else t)
    check_count("replacements", len(replacements), 21)
    patterns = Patterns()
    rules = []
    for number, (count, flags) in enumerate(SETS):
        at = next(i for i, ln in enumerate(lines)
                  if ln.startswith(f"Set {number} ({count} rules, flags {flags}):"))
        _, rows = genlib.table_after(lines[at:], f"Set {number} (")
        check_count(f"set {number} rules", len(rows), count)
        for row in rows:
            line_no, focus, replacement, left, right = row
            m = re.fullmatch(r"(\S+) \((\d+)\)", replacement)
            check(m, f"line {line_no}: replacement '{replacement}'")
            index = int(m[2])
            check(replacements[index] == ("" if m[1] == "∅" else m[1]),
                  f"line {line_no}: replacement {index} is not {m[1]}")
            rules.append((patterns.parse(left), patterns.parse(focus), patterns.parse(right),
                          index, int(line_no)))
    used = []
    for r in rules:
        if r[3] not in used:
            used.append(r[3])
    check(used == list(range(21)), "the replacements are not in the order of their first use")
    out = ["// Generated by tools/gen/wo_rewrite_rules.py; do not edit.",
           '#include "modules/wo/wo_rewrite.h"', "", "namespace tessivane {", "", "namespace {",
           ""]
    out += patterns.defined
    out += ["", "} // namespace", "",
            f"const char woRewriteStamp[] = {genlib.c_string(stamp[1].encode())};", "",
            "const char *const woRewriteClasses[] = {"]
    out += [f"    {genlib.c_string(c.encode())}, // {i}" for i, c in enumerate(classes)]
    out += ["    nullptr,", "};", "", "const RewriteReplacement woRewriteReplacements[] = {"]
    out += [f"    {{{len(t.encode())}, {genlib.c_string(t.encode())}}}, // {i}"
            for i, t in enumerate(replacements)]
    out += ["    {0, nullptr},", "};", "", "const RewriteRule woRewriteRules[] = {"]
    for left, focus, right, index, line_no in rules:
        out.append(f"    {{{left or 'nullptr'}, {focus or 'nullptr'}, {right or 'nullptr'}, "
                   f"{index}, {line_no}}},")
    out += ["    {nullptr, nullptr, nullptr, -1, -1},", "};", "",
            "const RewriteBlock woRewriteBlocks[] = {"]
    out += [f"    {{nullptr, nullptr, {count}, {flags}}}," for count, flags in SETS]
    out += ["    {nullptr, nullptr, 0, 1},", "};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
