#!/usr/bin/env python3
"""Writes the Zarma morphology and tagging rule sources and the tag table from the document's
rule tables:

    dje_scanrules.py [DOCUMENT] --table NAME [-o OUTPUT]

    morph     modules/dje/dje_lexique_morphrules.tsv: the 33 reporting morphology rules as flex
              patterns with their codes (morph_rules.py adds rule 34, which advances)
    tag       modules/dje/dje_lexique_tagrules.tsv: the three tagging rules on their trace lines
    tagtable  modules/dje/dje_tag_tables.cpp: the tag texts and the group successor

Checked: the rule counts, every code 0 to 89 reported by exactly one rule, the end-of-word
affixes in ascending order of their UTF-8 bytes, the tag texts' lengths and lines.
"""
import argparse
import os
import re

import genlib
from genlib import check, check_count

MORPH_RULES = 33
RECORDS = 90
QUOTED = re.compile(r'"([^"]+)"')
NOT_VOWEL = "[^aeiou\\n]"


def escaped(text):
    return "".join(chr(b) if b < 0x80 else f"\\x{b:02X}" for b in text.encode())


def morph_pattern(cell):
    """A rule's pattern: anchored at the start (^) or the end ($, the newline as trailing
    context)."""
    m = re.fullmatch(r"(.*?),? at the (start|end)", cell)
    check(m, f"morphology pattern '{cell}'")
    body, edge = m.group(1), m.group(2)
    if body == "any byte but the newline":
        pattern = "."
    elif body == "a byte other than a, e, i, o and u":
        pattern = NOT_VOWEL
    elif body.startswith("such a byte, then "):
        pattern = NOT_VOWEL + escaped("".join(QUOTED.findall(body)))
    else:
        forms = QUOTED.findall(body)
        check(forms and re.fullmatch(r'("[^"]+")( then "[^"]+")?', body), f"pattern '{body}'")
        pattern = escaped("".join(forms))
    return "^" + pattern if edge == "start" else pattern + "$"


def morph_rules(lines):
    _, rows = genlib.table_after(lines, "Zarma rules (`dje_lex_morph`)")
    check_count("morphology rules", len(rows), MORPH_RULES + 1)
    rules = []
    for number, (rule, pattern, codes) in enumerate(rows, 1):
        check(int(rule) == number, f"morphology rule {rule} out of order")
        if number == MORPH_RULES + 1:
            check(pattern.startswith("any single byte, the newline included") and
                  codes.startswith("none"), "the advance rule")
            continue
        rules.append((morph_pattern(pattern), [int(c) for c in codes.split(", ")]))
    reported = sorted(c for _, codes in rules for c in codes)
    check(reported == list(range(RECORDS)), "the rules do not report every code exactly once")
    # Rules 11 to 33 and 3 to 7 stand in ascending order of their bytes.
    for first, last in ((11, 33), (3, 7)):
        plain = [re.sub(r"\[\^aeiou\\n\]|\$", "", p) for p, _ in rules[first - 1:last]]
        ordered = [bytes(_decode(t)) for t in plain]
        check(ordered == sorted(ordered), f"rules {first} to {last} are not in byte order")
    return rules


def _decode(text):
    """The bytes of a pattern written with \\xHH escapes."""
    out, i = [], 0
    while i < len(text):
        if text.startswith("\\x", i):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out.append(ord(text[i]))
            i += 1
    return out


def write_morph(rules):
    out = ["#! language: dje", "#! charset: utf-8", f"#! scan rules: {len(rules)}",
           "# The Zarma morphology scanner's rules in rule order, written by",
           "# tools/gen/dje_scanrules.py; tools/gen/morph_rules.py makes the scanner",
           "# dje_lex_morph from them and adds rule 34, any byte, which advances the position.",
           "# Fields: rule number, flex pattern over the word and its newline (^ the word's first",
           "# byte, $ its end, bytes beyond ASCII as \\xHH), the codes it reports in order."]
    for number, (pattern, codes) in enumerate(rules, 1):
        out.append(f"{number}\t{pattern}\t{' '.join(map(str, codes))}")
    return "\n".join(out) + "\n"


def tag_rules(lines):
    _, rows = genlib.table_after(lines, "Zarma rule set (rule file `dje_lexique_tagrules`)")
    check_count("Zarma tag rules", len(rows), 4)
    rules = []
    for rule, matches, returns, text, trace in rows[:3]:
        m = re.fullmatch(r'"dje_lexique_tagrules \((\d+)\): rule applied"', trace)
        check(m and int(returns) == int(rule), f"tag rule {rule}")
        tag = text.strip('"')
        if matches == 'any one byte other than "\\n"':
            rules.append((int(m.group(1)), "any", "-", tag))
            continue
        forms = QUOTED.findall(matches)
        # The newline is trailing context (rule 1 says so, rule 2 "likewise").
        check(len(forms) >= 2 and forms[1] == "\\n", f"tag rule {rule}: '{matches}'")
        rules.append((int(m.group(1)), "flex", escaped(forms[0]) + "$", tag))
    check(rows[3][2].startswith("nothing"), "the silent rule")
    texts = genlib.line_matching(lines, r'\| Zarma \| 1 \| 0 \|').string
    listed = re.findall(r'(\d): "(\w+)", (\d)', texts)
    check([t for _, t, _ in listed] == [r[3] for r in rules] and
          all(len(t) == int(n) for _, t, n in listed), f"Zarma tag texts {listed}")
    return rules


def write_tag(rules):
    out = ["#! language: dje", "#! charset: utf-8", "#! groups: 1", f"#! rules: {len(rules)}",
           "#! exclusions: 0", "#! result table: dje_tag_tables.cpp",
           f"#! results: {len(rules)}",
           "# Written by tools/gen/dje_scanrules.py: one group, each rule on the line its trace"]
    for line, kind, pattern, tag in rules:
        while len(out) < line - 1:
            out.append("#")
        out.append(f"{line}\t0\t{kind}\t{'' if kind == 'any' else pattern}\t{tag}")
    out += ["# names. Columns: line, group, kind, pattern (flex, \\xHH beyond ASCII, $ before the",
            "# word's end), result. A-Z and a-z match alike; the kit takes the newline silently."]
    return "\n".join(out) + "\n"


def write_tag_table(rules):
    out = ["// Generated by tools/gen/dje_scanrules.py; do not edit.",
           '#include "modules/dje/dje_tag_scanner.h"', "", "namespace tessivane {", "",
           "const TagRuleList dje_tagStrings[DJE_TAG_STRINGS] = {"]
    out += [f'    {{{len(t)}, "{t}"}}, // {i}' for i, (_, _, _, t) in enumerate(rules, 1)]
    out += ["};", "", "const int8_t dje_tagGroupSuccessors[DJE_TAG_GROUPS] = {0};", "",
            "} // namespace tessivane", ""]
    return genlib.clang_format("\n".join(out), "modules/dje/dje_tag_tables.cpp")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source", nargs="?", default=os.environ.get("TESSIVANE_TABLE_SOURCE"))
    parser.add_argument("--table", required=True, choices=("morph", "tag", "tagtable"))
    parser.add_argument("-o", "--output")
    args = parser.parse_args()
    check(args.source, "no design document given")
    doc = genlib.read_lines(args.source)
    if args.table == "morph":
        text = write_morph(morph_rules(genlib.section(doc, "Morphological scanners")))
    else:
        rules = tag_rules(genlib.section(doc, "Tagging scanners"))
        text = write_tag(rules) if args.table == "tag" else write_tag_table(rules)
    genlib.emit(text, args.output)


if __name__ == "__main__":
    genlib.run(main)
