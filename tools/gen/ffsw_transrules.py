#!/usr/bin/env python3
"""Writes the Fula or the Swahili letter-to-sound rule source (modules/ff/ff_lexique_transrules.tsv,
modules/sw/sw_lexique_transrules.tsv) from the document's rule tables of the language, its
ordered list of phoneme texts and its letter table; tools/gen/trans_rules.py makes the scanner
ff_lex_trans or sw_lex_trans from it.

    ffsw_transrules.py [DOCUMENT] --language ff|sw [-o OUTPUT]

Checked: the rule count, the texts' count and that the rules use them in the listed order, the
letter table's bytes against the letters' encoding, each rule on the line its trace names, the
catch-all and the silent newline rule last.
"""
import argparse
import os
import re

import genlib
from genlib import check, check_count

LANGUAGES = {
    "ff": dict(title="Fula letter-to-sound rules", charset="utf-8", rules=95, texts=52,
               table="Rules 1 to 71", rest="Rules 72 to 96", trace="ff_lexique_transrules",
               strings="FfTransStrings", index="FfTransStringIndex"),
    "sw": dict(title="Swahili letter-to-sound rules", charset="cp1252", rules=57, texts=34,
               table="Matching (", rest="Rules 36 to 58", trace="sw_lexique_transrules",
               strings="SwTransStrings", index="SwTransStringIndex"),
}
QUOTED = re.compile(r'"([^"]+)"')
CODE = re.compile(r"`([^`]+)`")

HEADER = """#! language: {lang}
#! charset: {charset}
#! vowels: aeiou
#! consonants: bcdfghjklmnpqrstvwxyz
#! origins: none=0
#! blocks: letters=1-{silent}:none
#! tag block: letters
#! rules: {silent}
#! catch-alls: {last} {silent}
#! letter case: ascii folded
#! strings table: {strings}
#! index table: {index}
# The {name} letter-to-sound rules, written by tools/gen/ffsw_transrules.py; each rule stands
# on the line its trace names. Fields: number, block, consumed pattern, right context, left
# context, tag test, output ("-" for none). A Latin letter a to z matches either case, any other
# letter its small form only. No rule has a context or a tag test; the longest match wins.
# Rule {last} takes any other byte but the newline and gives nothing; rule {silent}, the newline,
# is consumed without a rule index.
"""


def phoneme_texts(lines):
    line = genlib.line_matching(lines, r"- `transRuleTextIndex` \((\d+) entries\)")
    listed = line.string.split("(row 0 first):", 1)
    check(len(listed) == 2, "no ordered list of phoneme texts")
    check(listed[1].rstrip().endswith("and the empty text. Each rule's entry in "
                                      "`transRuleTextIndex` is the row of its phoneme text in "
                                      "the rule table; because the rows stand in order of first "
                                      "use, the rule table fixes both tables."),
          "the list of phoneme texts does not end with the empty text")
    texts = CODE.findall(listed[1].split(". Each rule's entry")[0]) + [""]
    stated = int(re.search(r"`transRuleTexts` \((\d+) rows\)", line.string).group(1))
    check_count("phoneme texts listed", len(texts), stated)
    return int(line.group(1)), texts


def check_letters(lines, charset):
    """The letter table's bytes are the letters' encoding in the language's charset."""
    _, rows = genlib.table_after(lines, "- Letters:")
    seen = 0
    for row in rows:
        for letter, data in zip(row[0::2], row[1::2]):
            if not letter:
                continue
            want = " ".join(f"{b:02X}" for b in letter.encode(charset))
            check(data == want, f"letter '{letter}': bytes {data}, its encoding {want}")
            seen += 1
    check(seen >= 20, f"only {seen} letters in the letter table")


def form_pattern(cell):
    """A written form (or the forms one rule takes, "c" or "ck") as a rule pattern."""
    forms = QUOTED.findall(cell)
    check(forms and all(re.fullmatch(r"[^\s\\(){}\[\]|*+?<>]+", f) for f in forms),
          f"written form '{cell}'")
    return forms[0] if len(forms) == 1 else "(" + "|".join(forms) + ")"


def letter_rules(lines, marker):
    """The rules of the letter table, each (number, pattern, output): the Fula table of single
    and doubled forms, the Swahili one of two rule columns."""
    head, rows = genlib.table_after(lines, marker)
    check(len(head) == 6, f"the table after '{marker}' has {len(head)} columns")
    rules = []
    for row in rows:
        for cells in (row[0:3], row[3:6]):
            # Fula writes the form first, Swahili the rule number.
            number, form, text = cells if head[0] == "rule" else (cells[1], cells[0], cells[2])
            if not number:
                check(not form and not text, f"a form without a rule number in {row}")
                continue
            texts = CODE.findall(text)
            check(texts, f"rule {number}: no phoneme text in '{text}'")
            rules.append((int(number), form_pattern(form), texts[0]))
    return rules


def other_rules(lines, marker, last):
    """The accented letters' rules, the catch-all (any byte but the newline) and the newline."""
    _, rows = genlib.table_after(lines, marker)
    rules = []
    for numbers, forms, text in rows:
        m = re.fullmatch(r"(\d+)(?:(?: to |, )(\d+))?", numbers)
        check(m, f"rule numbers '{numbers}'")
        first, end = int(m.group(1)), int(m.group(2) or m.group(1))
        if first == last:
            check(forms.startswith('any one byte except "\\n"') and text == "the empty text",
                  f"rule {last} is not the catch-all")
            rules.append((last, "{X}", ""))
            continue
        if first == last + 1:
            check(forms == '"\\n"' and text.startswith("no action"), "the newline rule")
            continue
        found = QUOTED.findall(forms)
        check_count(f"forms of rules {numbers}", len(found), end - first + 1)
        output = CODE.findall(text)
        check(len(output) == 1, f"rules {numbers}: phoneme text '{text}'")
        rules += [(first + k, form_pattern(f'"{f}"'), output[0]) for k, f in enumerate(found)]
    return rules


def trace_lines(lines, trace, last):
    """(first rule, last rule, offset) of each range the trace paragraph states."""
    text = genlib.line_matching(lines, r"Trace lines: ").string
    ranges = [(int(a), int(b), int(c)) for a, b, c in
              re.findall(r"a rule r from (\d+) to (\d+) (?:stands )?at line r \+ (\d+)", text)]
    check(len(ranges) == 2 and ranges[0][0] == 1 and ranges[1][1] == last
          and ranges[1][0] == ranges[0][1] + 1, f"trace ranges {ranges}")
    # The examples the paragraph gives must agree with the ranges.
    for n, line in re.findall(r"rule (\d+) (?:writes )?\"" + trace + r" \((\d+)\): rule applied\"",
                              text):
        offset = next(c for a, b, c in ranges if a <= int(n) <= b)
        check(int(n) + offset == int(line), f"rule {n} on line {line}")
    return ranges


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source", nargs="?", default=os.environ.get("TESSIVANE_TABLE_SOURCE"))
    parser.add_argument("--language", choices=sorted(LANGUAGES), required=True)
    parser.add_argument("-o", "--output", help="the committed file is "
                        "modules/<language>/<language>_lexique_transrules.tsv")
    args = parser.parse_args()
    check(args.source, "no design document given")
    spec = LANGUAGES[args.language]
    lines = genlib.section(genlib.read_lines(args.source), spec["title"])
    last = spec["rules"]

    count, texts = phoneme_texts(lines)
    check_count("rules with an index", count, last)
    check_count("phoneme texts", len(texts), spec["texts"])
    check_letters(lines, spec["charset"])
    rules = letter_rules(lines, spec["table"]) + other_rules(lines, spec["rest"], last)
    rules.sort()
    check([n for n, _, _ in rules] == list(range(1, last + 1)),
          f"rule numbers {[n for n, _, _ in rules]}")
    patterns = [p for _, p, _ in rules]
    check(len(set(patterns)) == len(patterns), "a written form stands twice")
    used = []
    for n, _, output in rules:
        if output not in used:
            used.append(output)
    check(used == texts, f"the rules use the phoneme texts in the order {used}")

    name = spec["title"].split()[0]
    out = HEADER.format(lang=args.language, charset=spec["charset"], last=last, silent=last + 1,
                        name=name, strings=spec["strings"], index=spec["index"]).splitlines()
    ranges = trace_lines(lines, spec["trace"], last)
    for n, pattern, output in rules:
        line = n + next(c for a, b, c in ranges if a <= n <= b)
        check(line > len(out), f"rule {n} cannot stand on line {line}")
        while len(out) < line - 1:
            out.append("#")
        out.append("\t".join([str(n), "letters", pattern, "-", "-", "-", output or "-"]))
    out.append(f"{last + 1}\tletters\t{{X}}\t-\t-\t-\t-")
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
