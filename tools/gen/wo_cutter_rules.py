#!/usr/bin/env python3
"""Writes the Wolof cut scanner's rule file modules/wo/wo_cutter.l from the hand-written actions
of modules/wo/wo_cutter.l.in and the patterns the design document gives for the Wolof cutter
scanner: the named sub-patterns, the letter lists of UPPER and LOWER and every rule's patterns
in flex notation, copied as they stand (a non-ASCII character becomes its UTF-8 bytes).

In the template, @SET:NAME@ stands for the named pattern NAME, @LETTERS:NAME@ for the letter
list NAME as a flex alternative, and @Rn.k@ for the k-th backticked text of the rule item that
begins with rule n. The rules stated must be numbered 1 to 72, each once, and every backticked
pattern of a rule item must be used by the template."""
import argparse
import itertools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402
from genlib import check, check_count  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUTPUT = "modules/wo/wo_cutter.l"
TEMPLATE = os.path.join(ROOT, "modules/wo/wo_cutter.l.in")
RULES = 72
SETS = ("ROMAN", "DAY", "MONTH", "YEAR", "HOUR", "MINUTE", "NUMPART", "INITIALS")
# Backticked texts of rule items that name a set in prose rather than give a pattern.
PROSE = {"R12.3", "R12.4"}
# Where a copied pattern is changed: a no-break space written as its two UTF-8 bytes separates
# digit groups as a space does (the template's BLANK takes it as white space).
MENDS = {
    "R19.0": ("[ .]", "([ .]|\\xC2\\xA0)"),
    "R20.2": ("[\\t \\xA0]+", "([\\t \\xA0]|\\xC2\\xA0)+"),
}
NAMES = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def utf8_escaped(pattern, key):
    """The pattern with every non-ASCII character as its UTF-8 bytes in \\x notation; such a
    character inside a bracket class cannot be written that way."""
    out = []
    depth = 0
    escaped = False
    for ch in pattern:
        if escaped:
            escaped = False
        elif ch == "\\":
            escaped = True
        elif ch == "[":
            depth += 1
        elif ch == "]" and depth:
            depth -= 1
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        check(depth == 0, f"{key}: non-ASCII '{ch}' inside a class")
        out.append("".join(f"\\x{b:02X}" for b in ch.encode("utf-8")))
    return "".join(out)


def letters(lines, name):
    line = genlib.line_matching(lines, r"- `" + name + r"`: ([a-zA-Z]) to ([a-zA-Z]), and (.*)\.$")
    first, last, rest = line.group(1), line.group(2), line.group(3)
    extra = rest.split(" ")
    check(all(len(c) == 1 and ord(c) >= 0x80 for c in extra), f"{name}: letters '{rest}'")
    check(len(set(extra)) == len(extra), f"{name}: a letter twice")
    return first, last, extra


def flex_letters(first, last, extra):
    """The letters as a flex alternative, grouped by their lead bytes."""
    by_lead = {}
    for ch in extra:
        data = ch.encode("utf-8")
        check(len(data) == 2, f"letter '{ch}' of {len(data)} bytes")
        by_lead.setdefault(data[0], []).append(data[1])
    parts = [f"[{first}-{last}]"]
    for lead in sorted(by_lead):
        parts.append(f"\\x{lead:02X}[" + "".join(f"\\x{b:02X}" for b in sorted(by_lead[lead])) + "]")
    return "(" + "|".join(parts) + ")"


def rule_items(lines):
    """Each rule item's first rule number, the rule numbers it states and its backticked texts."""
    items = []
    for line in lines:
        if not line.startswith("- Rule"):
            continue
        numbers = []
        # A rule is stated where its number is followed by its start conditions or a colon.
        for m in re.finditer(r"[Rr]ules? (\d+)(?: (to|and) (\d+))? ?[(:]", line):
            a = int(m.group(1))
            b = int(m.group(3)) if m.group(3) else a
            numbers.extend(range(a, b + 1) if m.group(2) == "to" else sorted({a, b}))
        items.append((numbers[0], numbers, re.findall(r"`([^`]+)`", line)))
    return items


def roman_check(copied, written, lower):
    """The written Roman pattern takes exactly the non-empty texts of the copied one (which may
    take the empty text), and its lower-case form is the written lower-case pattern."""
    parts = [["M" * i for i in range(5)]]
    for one, five, ten in (("C", "D", "M"), ("X", "L", "C"), ("I", "V", "X")):
        parts.append([one + ten, one + five] + [d + one * i for d in ("", five) for i in range(4)])
    texts = {"".join(p) for p in itertools.product(*parts)}
    want = re.compile(copied)
    got = re.compile(written)
    for t in texts | {"IIII", "VV", "IL", "MMMMM", "XM", "CMM", "VX"}:
        check(bool(got.fullmatch(t)) == (t != "" and bool(want.fullmatch(t))),
              f"Roman pattern differs on '{t}'")
    check(lower == written.lower(), "the lower-case Roman pattern is not the upper-case one's")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source", nargs="?", default=os.environ.get("TESSIVANE_TABLE_SOURCE"))
    parser.add_argument("--template", default=TEMPLATE)
    parser.add_argument("-o", "--output", help=f"the committed file is {OUTPUT}")
    args = parser.parse_args()
    check(args.source, "no design document given")
    lines = genlib.section(genlib.read_lines(args.source), "Wolof cutter scanner")

    values = {}
    for name in SETS:
        found = [m.group(1) for line in lines if line.startswith("- `")
                 for m in re.finditer(r"`" + name + r"`: (?:a non-empty )?`([^`]+)`", line)]
        check(len(found) == 1, f"set {name} given {len(found)} times")
        values["SET:" + name] = utf8_escaped(found[0], name)
    for name in ("UPPER", "LOWER"):
        values["LETTERS:" + name] = flex_letters(*letters(lines, name))
    upper = letters(lines, "UPPER")[2]
    lower = letters(lines, "LOWER")[2]
    check(sorted(c.lower() for c in upper) == sorted(lower), "UPPER and LOWER are not case pairs")

    items = rule_items(lines)
    stated = [n for _, numbers, _ in items for n in numbers]
    check(sorted(stated) == list(range(1, RULES + 1)), f"rules stated: {sorted(stated)}")
    check_count("rules", len(stated), RULES)
    patterns = set()
    for first, _, texts in items:
        for k, text in enumerate(texts):
            key = f"R{first}.{k}"
            if NAMES.match(text) or key in PROSE:
                continue
            if key in MENDS:
                old, new = MENDS[key]
                check(old in text, f"{key}: '{old}' not in '{text}'")
                text = text.replace(old, new)
            values[key] = utf8_escaped(text, key)
            patterns.add(key)
    check(set(MENDS) <= patterns, "a mended pattern is missing")

    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    used = set()

    def substitute(m):
        key = m.group(1)
        check(key in values, f"template names unknown pattern {key}")
        used.add(key)
        return values[key]

    text = re.sub(r"@((?:SET|LETTERS):[A-Z]+|R\d+\.\d+)@", substitute, template)
    check(not re.search(r"@(SET|LETTERS|R\d)", text), "unresolved template reference")
    check(patterns <= used, f"patterns the template leaves out: {sorted(patterns - used)}")
    roman = re.search(r"^ROMAN\s+(\S+)$", text, re.M)
    roman_lower = re.search(r"^ROMANLC\s+(\S+)$", text, re.M)
    check(roman is not None and roman_lower is not None, "no ROMAN or ROMANLC definition")
    roman_check(values["SET:ROMAN"], roman.group(1), roman_lower.group(1))
    genlib.emit(text, args.output)


genlib.run(main)
