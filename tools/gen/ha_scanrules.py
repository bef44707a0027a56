#!/usr/bin/env python3
"""Writes the Hausa lexical scanners' rule sources and tables from the document's tables:

    ha_scanrules.py [DOCUMENT] --table NAME [-o OUTPUT]

    morph     modules/ha/ha_lexique_morphrules.tsv: the 46 reporting morphology rules as flex
              patterns with their codes (morph_rules.py adds the advance rule)
    records   modules/ha/ha_morph_records.cpp: the 84 analysis records, expanded from the
              table's 9 rows, two codes per rule line
    tag       modules/ha/ha_lexique_tagrules.tsv: the 10 ending rules on their lines
    tagtable  modules/ha/ha_tag_tables.cpp: the tag texts and the group successors
    trans     modules/ha/ha_lexique_transrules.tsv: the 266 letter-to-sound rules, the a-block
              expanded into the e, i, o and u blocks, each rule on the line its trace names

Checked: the rule and record counts, every code reported by exactly one rule, the records the
text gives as examples, the tag rules' lines and results, the trans rules numbered 1 to 266
without a gap, the phoneme texts' count (106) and the entries the text names.
"""
import argparse
import os
import re

import genlib
from genlib import check, check_count

MORPH_RULES = 46  # the 47th, any byte, is the kit's advance rule
RECORDS = 84
TAG_RULES = 10
TRANS_RULES = 266
TRANS_TEXTS = 106
VOWEL_CLASS = "[aeiou]"
QUOTED = re.compile(r'"([^"]*)"')
MARK_NAMES = {"U+0300": "\u0300", "U+0301": "\u0301", "U+0302": "\u0302", "U+0303": "\u0303",
              "U+0304": "\u0304"}


def escaped(text):
    """Bytes beyond ASCII as \\xHH, for the ASCII rule sources."""
    return "".join(chr(b) if b < 0x80 else f"\\x{b:02X}" for b in text.encode())


def letter_list(text):
    """'a, b, e, i, o, u' or 'e, i, o or u' -> 'abeiou'."""
    items = re.split(r", | or ", text.strip())
    check(all(len(i) == 1 for i in items), f"letter list '{text}'")
    return "".join(items)


def morph_pattern(cell):
    """A rule's match as a flex pattern: V a vowel, end the newline as trailing context."""
    pattern = ""
    m = re.fullmatch(r"first byte of the word: (.*)", cell)
    if m:
        pattern, cell = "^", m.group(1)
    tail = ""
    m = re.fullmatch(r"(.*?), (a character other than a vowel|a character other than (.+)|"
                     r"one of (.+)|then (.+))", cell)
    if m:
        cell = m.group(1)
        if m.group(2) == "a character other than a vowel":
            tail = "[^aeiou]"
        elif m.group(3):
            tail = f"[^{letter_list(m.group(3))}]"
        elif m.group(4):
            tail = f"[{letter_list(m.group(4))}]"
        else:
            tail = f"[{letter_list(m.group(5))}]"
    for item in cell.split(", "):
        if item == "V":
            pattern += VOWEL_CLASS
        elif item == "end":
            check(not tail, f"'{cell}': end before a following character")
            tail = "$"
        else:
            check(len(item) == 1 or item in ("r\u0303",), f"morphology letter '{item}'")
            pattern += escaped(item)
    return pattern + tail


def morph_rules(lines):
    _, rows = genlib.table_after(lines, "*Morphology rules.*")
    check_count("morphology rules", len(rows), MORPH_RULES + 1)
    rules = []
    for number, (rule, match, codes) in enumerate(rows, 1):
        check(int(rule) == number, f"morphology rule {rule} out of order")
        if number == MORPH_RULES + 1:
            check(match == "any one byte" and codes.startswith("none"), "the advance rule")
            continue
        listed = [int(c) for c in codes.split(", ")]
        rules.append((morph_pattern(match), listed))
    reported = sorted(c for _, codes in rules for c in codes)
    check(reported == list(range(RECORDS)), "the rules do not report every code exactly once")
    return rules


def records(lines):
    _, rows = genlib.table_after(lines, "*Hausa analysis table.*")
    check_count("record rows", len(rows), 9)
    out = []
    for codes, lines_cell, offset, even, odd in rows:
        first, last = (int(x) for x in codes.split("-"))
        m = re.fullmatch(r"(\d+) to (\d+)", lines_cell)
        numbers = (list(range(int(m.group(1)), int(m.group(2)) + 1)) if m
                   else [int(x) for x in lines_cell.split(", ")])
        check_count(f"lines of codes {codes}", 2 * len(numbers), last - first + 1)
        check(first == len(out), f"codes {codes} out of order")
        evens, odds = (c.split(", ") for c in (even, odd))
        evens = evens * len(numbers) if len(evens) == 1 else evens
        odds = odds * len(numbers) if len(odds) == 1 else odds
        check(len(evens) == len(odds) == len(numbers), f"replacements of codes {codes}")
        for line, a, b in zip(numbers, evens, odds):
            out.append((int(offset), len(b.encode()), 0, a, line))
            out.append((int(offset), len(a.encode()), 1, b, line))
    check_count("records", len(out), RECORDS)
    # The records the text spells out.
    for code, want in ((24, (1, 1, 0, "r\u0303", 30)), (25, (1, 3, 1, "t", 30)),
                       (16, (0, 2, 0, "u", 24)), (61, (2, 1, 1, "he", 54))):
        check(out[code] == want, f"record {code} is {out[code]}, the text gives {want}")
    return out


def write_morph(rules):
    out = ["#! language: ha", "#! charset: utf-8", f"#! scan rules: {len(rules)}",
           "# The Hausa morphology scanner's rules in rule order, written by",
           "# tools/gen/ha_scanrules.py; tools/gen/morph_rules.py makes the scanner ha_lex_morph",
           "# from them and adds the last rule, any byte, which advances the position. Fields:",
           "# rule number, flex pattern over the word and its newline (^ the word's first byte,",
           "# $ its end, bytes beyond ASCII as \\xHH), the codes it reports in increasing order."]
    for number, (pattern, codes) in enumerate(rules, 1):
        out.append(f"{number}\t{pattern}\t{' '.join(map(str, codes))}")
    return "\n".join(out) + "\n"


def write_records(table):
    out = ["// Generated by tools/gen/ha_scanrules.py; do not edit.",
           '#include "modules/ha/ha_morph_scanner.h"', "", "namespace tessivane {", "",
           "namespace {", ""]
    texts = {}
    for _, _, _, text, _ in table:
        if text not in texts:
            texts[text] = f"text{len(texts)}"
            data = [len(text.encode())] + list(text.encode())
            out.append(f"const uint8_t {texts[text]}[] = {{{', '.join(map(str, data))}}};")
    out += ["", "} // namespace", "", f"const MorphRule hausaMorphRecords[HA_MORPH_RECORDS] = {{"]
    for offset, removed, direction, text, line in table:
        out.append(f"    {{{offset}, {removed}, {direction}, 0, {texts[text]}, nullptr, {line}}},")
    out += ["};", "", "} // namespace tessivane", ""]
    return genlib.clang_format("\n".join(out), "modules/ha/ha_morph_records.cpp")


def tag_pattern(cell):
    """A word ending as a flex pattern before the word's end."""
    m = re.fullmatch(r"e, i, o or u, followed by (any number of|one or more) (U\+03\d\d)", cell)
    if m:
        mark = escaped(MARK_NAMES[m.group(2)])
        return f"[eiou]({mark}){'*' if m.group(1) == 'any number of' else '+'}$"
    # Rule 6's "anyao" is "anya" with its tone marks: the "o" is read as damage.
    m = re.fullmatch(r"anyao followed by (U\+03\d\d) and (U\+03\d\d)", cell)
    if m:
        return "anya" + escaped(MARK_NAMES[m.group(1)] + MARK_NAMES[m.group(2)]) + "$"
    m = re.fullmatch(r"(\S+)(?: \((.*)\))?", cell)
    check(m, f"tag ending '{cell}'")
    word = m.group(1)
    for letter, code in re.findall(r"(\S) is U\+([0-9A-F]{4})", m.group(2) or ""):
        check(chr(int(code, 16)) == letter, f"'{letter}' is not U+{code}")
    check(re.fullmatch(r"[a-z\u00c0-\u024f]+", word), f"tag ending '{word}'")
    return escaped(word) + "$"


def tag_rules(lines):
    _, rows = genlib.table_after(lines, "*Tag rules.*")
    check_count("tag rules", len(rows), TAG_RULES + 1)
    rules = []
    for number, (rule, line, ending, index) in enumerate(rows, 1):
        check(int(rule) == number, f"tag rule {rule} out of order")
        if number == TAG_RULES + 1:
            check(line == "-" and ending == "any one byte", "the skipping rule")
            continue
        rules.append((int(line), tag_pattern(ending), int(index)))
    check([ln for ln, _, _ in rules] == list(range(8, 8 + TAG_RULES)), "tag rule lines")
    texts = genlib.line_matching(lines, r"\*Tag tables\.\* Tag strings by index").string
    strings = [(int(i), t, int(n)) for i, t, n in re.findall(r'(\d) "(\w+)" \((\d+)\)', texts)]
    check([(i, len(t)) for i, t, _ in strings] == [(1, 3), (2, 3)] and
          all(len(t) == n for _, t, n in strings), f"tag strings {strings}")
    check("successor table: one entry, 0" in texts, "the group successor table")
    return rules, [t for _, t, _ in strings]


def write_tag(rules, strings):
    out = ["#! language: ha", "#! charset: utf-8", "#! groups: 1", f"#! rules: {len(rules)}",
           "#! exclusions: 0", "#! result table: ha_tag_tables.cpp", f"#! results: {len(strings)}"]
    while len(out) < 7:
        out.append("#")
    for line, pattern, index in rules:
        while len(out) < line - 1:
            out.append("#")
        out.append(f"{line}\t0\tflex\t{pattern}\t{strings[index - 1]}")
    out += ["# Written by tools/gen/ha_scanrules.py: one group, each rule on the line its trace",
            "# names. Columns: line, group, kind, pattern (flex, \\xHH beyond ASCII, $ before the",
            "# word's end), result. A-Z and a-z match alike; the kit skips any other byte."]
    return "\n".join(out) + "\n"


def write_tag_table(strings):
    out = ["// Generated by tools/gen/ha_scanrules.py; do not edit.",
           '#include "modules/ha/ha_tag_scanner.h"', "", "namespace tessivane {", "",
           "const TagRuleList ha_tagStrings[HA_TAG_STRINGS] = {"]
    out += [f'    {{{len(t)}, "{t}"}}, // {i}' for i, t in enumerate(strings, 1)]
    out += ["};", "", "const int8_t ha_tagGroupSuccessors[HA_TAG_GROUPS] = {0};", "",
            "} // namespace tessivane", ""]
    return genlib.clang_format("\n".join(out), "modules/ha/ha_tag_tables.cpp")


# The letter-to-sound rules.

def trans_input(text):
    """'"â" (U+00E2)', '"a" + U+0302', '"mm" + U+0302 + "m"' -> the written form."""
    form = ""
    for piece in text.split(" + "):
        piece = piece.strip()
        m = re.fullmatch(r'"([^"]+)"(?: \((U\+[0-9A-F]{4}|apostrophe)\))?', piece)
        if m:
            if m.group(2) == "apostrophe":
                check(m.group(1) == "'", f"'{piece}'")
            elif m.group(2):
                check(m.group(1) == chr(int(m.group(2)[2:], 16)), f"'{piece}'")
            form += m.group(1)
        else:
            check(piece in MARK_NAMES, f"input piece '{piece}'")
            form += MARK_NAMES[piece]
    return form


def numbers_of(cell):
    m = re.fullmatch(r"(\d+)(?:(?: to |, )(\d+))?", cell)
    check(m, f"rule numbers '{cell}'")
    return list(range(int(m.group(1)), int(m.group(2) or m.group(1)) + 1))


def trans_text(cell):
    """A phoneme text cell: quoted strings, the double-quote mark and ':' spelled out."""
    texts = []
    for part in cell.split("; "):
        if part == "the same followed by \":\"":
            texts.append(texts[-1] + ":")
            continue
        m = re.fullmatch(r'"([^"]*)"( followed by a double-quote mark)?(; the same followed by '
                         r'":")?', part)
        check(m, f"phoneme text '{part}'")
        texts.append(m.group(1) + ('"' if m.group(2) else ""))
        if m.group(3):
            texts.append(texts[-1] + ":")
    return texts


def a_block(lines):
    _, rows = genlib.table_after(lines, "The vowel a, rules 1 to 32")
    rules = []
    for numbers, inputs, text in rows:
        numbers = numbers_of(numbers)
        forms = [trans_input(f) for f in inputs.split("; ")]
        check_count(f"inputs of rules {numbers}", len(forms), len(numbers))
        (output,) = trans_text(text)
        rules += [(n, f, output) for n, f in zip(numbers, forms)]
    check([n for n, _, _ in rules] == list(range(1, 33)), "the a-block's rules")
    return rules


def vowel_blocks(lines, a_rules):
    """The e, i, o and u blocks: the a-block with each vowel's letters; i, o and u put the
    macron letter before the doubled letter."""
    text = genlib.line_matching(lines, r"The vowels e \(rules").string
    blocks = re.findall(r"(\w) \(rules (\d+) to (\d+), lines (\d+) to (\d+); (\w) U\+([0-9A-F]{4}), "
                        r"(\w) U\+([0-9A-F]{4}), (\w) U\+([0-9A-F]{4}), (\w) U\+([0-9A-F]{4})\)",
                        text)
    check_count("vowel blocks", len(blocks), 4)
    swapped = re.findall(r"(\d+) (\w), (\d+) (\w\w)[;)]", text)
    check_count("swapped macron rules", len(swapped), 3)
    a_letters = "aâàáā"
    rules = []
    for vowel, first, last, line_first, _, *letters in blocks:
        first, last = int(first), int(last)
        check(last - first + 1 == 32 and int(line_first) == first + 22, f"block of {vowel}")
        forms = [vowel] + [l for l, _ in zip(letters[0::2], letters[1::2])]
        for letter, code in zip(letters[0::2], letters[1::2]):
            check(chr(int(code, 16)) == letter, f"'{letter}' is not U+{code}")
        table = dict(zip(a_letters, forms))
        block = [(first + n - 1, "".join(table.get(c, c) for c in form),
                  "".join(table.get(c, c) for c in output)) for n, form, output in a_rules]
        if vowel != "e":
            at = next(i for i, (_, f, _) in enumerate(block) if f == vowel * 2)
            check(block[at + 1][1] == table["ā"], f"block {vowel}: no macron after the double")
            (n1, f1, o1), (n2, f2, o2) = block[at], block[at + 1]
            block[at], block[at + 1] = (n1, f2, o2), (n2, f1, o1)
        rules += block
    for n, letter, n2, double in swapped:
        got = {r: f for r, f, _ in rules}
        check(got[int(n)] == letter and got[int(n2)] == double, f"rules {n} and {n2}")
    return rules


def other_trans_rules(lines):
    _, rows = genlib.table_after(lines, "The consonants and the rest:")
    rules = []
    for numbers, line_cell, inputs, text in rows:
        numbers = numbers_of(numbers)
        if numbers == [266]:
            check(inputs == "any one byte other than a newline" and text == "the empty string",
                  "rule 266")
            rules.append((266, "{X}", ""))
            continue
        if numbers == [267]:
            continue
        offset = numbers_of(line_cell)[0] - numbers[0]
        check(offset == (22 if numbers[0] <= 251 else 25), f"rules {numbers} on lines {line_cell}")
        forms = [trans_input(f) for f in re.split(r"; (?=\")", inputs)]
        outputs = trans_text(text)
        if len(outputs) == 1:
            outputs *= len(forms)
        check(len(forms) == len(outputs) == len(numbers), f"rules {numbers}")
        rules += list(zip(numbers, forms, outputs))
    return rules


def trans_rules(lines):
    a_rules = a_block(lines)
    rules = sorted(a_rules + vowel_blocks(lines, a_rules) + other_trans_rules(lines))
    check([n for n, _, _ in rules] == list(range(1, TRANS_RULES + 1)), "rule numbers 1 to 266")
    forms = [f for _, f, _ in rules]
    check(len(set(forms)) == len(forms), "an input stands twice")
    texts = []
    for _, _, output in rules:
        if output not in texts:
            texts.append(output)
    check_count("phoneme texts", len(texts), TRANS_TEXTS)
    check(texts[0] == "a" and texts[103] == "%" and texts[104] == "ks" and texts[105] == "",
          "entries 0, 103, 104 and 105 of the phoneme texts")
    check(max(len(t) for t in texts) == 6, "the longest phoneme text")
    return rules


TRANS_HEADER = """#! language: ha
#! charset: utf-8
#! vowels: aeiou
#! consonants: bcdfghjklmnpqrstvwxyz
#! origins: none=0
#! blocks: letters=1-267:none
#! tag block: letters
#! rules: 267
#! catch-alls: 266 267
#! letter case: ascii folded
#! strings table: HaTransStrings
#! index table: HaTransStringIndex
# The Hausa letter-to-sound rules, written by tools/gen/ha_scanrules.py; each rule stands on
# the line its trace names. Fields: number, block, consumed pattern, right context, left
# context, tag test, output ("-" for none). A Latin letter a to z matches either case, any
# other letter its small form only. No rule reads a context or a tag; the longest match wins.
# Rule 266 takes any other byte but the newline and gives nothing; rule 267, the newline, is
# consumed without a rule index.
"""


def trans_form(form):
    """A written form in the rule source's notation: the apostrophe as its byte."""
    check(not re.search(r"[\s\\(){}\[\]|*+?<>]", form) or form == "{X}", f"form '{form}'")
    return form.replace("'", "\\x27")


def write_trans(rules):
    out = TRANS_HEADER.splitlines()
    for n, form, output in rules:
        line = n + (22 if n <= 251 else 25)
        check(line > len(out), f"rule {n} cannot stand on line {line}")
        while len(out) < line - 1:
            out.append("#")
        out.append("\t".join([str(n), "letters", trans_form(form), "-", "-", "-", output or "-"]))
    out.append("267\tletters\t{X}\t-\t-\t-\t-")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source", nargs="?", default=os.environ.get("TESSIVANE_TABLE_SOURCE"))
    parser.add_argument("--table", required=True,
                        choices=("morph", "records", "tag", "tagtable", "trans"))
    parser.add_argument("-o", "--output")
    args = parser.parse_args()
    check(args.source, "no design document given")
    doc = genlib.read_lines(args.source)
    if args.table == "trans":
        text = write_trans(trans_rules(genlib.section(doc, "Hausa letter-to-sound scanner")))
    else:
        lines = genlib.section(doc, "Hausa morphology and tagging scanners")
        if args.table == "morph":
            text = write_morph(morph_rules(lines))
        elif args.table == "records":
            morph_rules(lines)
            text = write_records(records(lines))
        else:
            rules, strings = tag_rules(lines)
            text = write_tag(rules, strings) if args.table == "tag" else write_tag_table(strings)
    genlib.emit(text, args.output)


if __name__ == "__main__":
    genlib.run(main)
