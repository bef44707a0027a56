#!/usr/bin/env python3
"""Writes the lexique data of Hausa, Zarma, Fula or Swahili into modules/<l>/<l>_lexique_data.cpp:
the build stamps, the empty cut, diacritic and disambiguation tables, the morphology tag
patterns and the 256 spelled-out forms of single bytes: for Hausa and Zarma the letters of the
27-row table, none for Swahili; for Fula the letters by the stated rule and the other bytes from
modules/ff/ff_code_names.tsv (written here, its sources cited there), the byte values counted
against the stated list and the forms stated checked against it.

usage: tools/gen/hz_lexique_data.py [document] -o modules/<l>/<l>_lexique_data.cpp
The language is the one the output's file name starts with.
"""
import os
import re

import genlib
from genlib import check

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FULA_NAMES = os.path.join(ROOT, "modules/ff/ff_code_names.tsv")
LANGUAGES = {"ha": ("Hausa", "hausa"), "dje": ("Zarma", "zarma"), "ff": ("Fula", "fula"),
             "sw": ("Swahili", "swahili")}
STAMPS = ["cutRulesStamp", "diacrRulesStamp", "morphRulesStamp", "tagRulesStamp",
          "transRulesStamp", "translateStamp", "huffmanStamp", "rulesStamp", "rulesStamp"]


def stamps(lines, column):
    header, rows = genlib.table_after(lines, "Build stamps.")
    check(len(header) == 5, f"stamp table header {header}")
    names = [re.search(r"`(?:\w+::)?(\w+)`", row[0]).group(1) for row in rows]
    check(names == STAMPS, f"stamps {names}")
    texts = [row[column].strip('"') for row in rows]
    for text in texts:
        check(re.fullmatch(r"\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}", text), f"stamp {text}")
    return texts


def tag_patterns(lines, language):
    line = genlib.line_matching(lines, r"Tag patterns \(`LexiqueModule::morphTagPatterns`\)")
    found = dict((lang, text) for lang, text in re.findall(r'(\w+) "([^"]*)"', line.string))
    check(set(found) == {name for name, _ in LANGUAGES.values()}, f"tag patterns {found}")
    return found[language]


def letter_codes(lines, column):
    header, rows = genlib.table_after(lines, "Code strings (`LexiqueModule::codeStrings`)")
    genlib.check_count("letter rows", len(rows), 27)
    codes = [b""] * 256
    for row in rows:
        letters = row[0].split("/")
        for letter in letters:
            check(len(letter) == 1 and letter.isalpha(), f"letter {row[0]}")
            check(not codes[ord(letter)], f"letter {letter} twice")
            codes[ord(letter)] = row[column].encode()
    genlib.check_count("spelled letters", sum(1 for c in codes if c), 52)
    return codes


def fula_bytes(paragraph):
    """The byte values that have a Fula form, from the stated list of values and ranges."""
    match = re.search(r"for the byte values ((?:\d+(?: to \d+)?(?:, | and ))+\d+)", paragraph)
    check(match, "no list of Fula byte values")
    values = set()
    for item in re.split(r", | and ", match.group(1)):
        ends = [int(n) for n in item.split(" to ")]
        values.update(range(ends[0], ends[-1] + 1))
    return values


def fula_codes(lines):
    paragraph = genlib.line_matching(lines, r".*Fula has (\d+) spelled-out forms").string
    expected = int(re.search(r"Fula has (\d+) spelled-out forms", paragraph).group(1))
    wanted = fula_bytes(paragraph)
    genlib.check_count("Fula byte values", len(wanted), expected)
    codes = [b""] * 256
    # The letters by the rule: a vowel and ":", a consonant and "a:"; J is the palatal stop J,
    # Y the glide j; Q, V, X and Z have none.
    check('J and j as "Ja:", Y and y as "ja:"' in paragraph and
          "Q, V, X, Z in either case have none" in paragraph, "the Fula letter rule changed")
    for letter in "abcdefghijklmnoprstuwy":
        form = letter + ":" if letter in "aeiou" else \
            {"j": "J", "y": "j"}.get(letter, letter) + "a:"
        codes[ord(letter)] = codes[ord(letter.upper())] = form.encode()
    stated = {}
    for sign, form in re.findall(r'"(.)"(?: is)? "([^"]+)"', paragraph):
        stated[ord(sign)] = form
    for byte, form in re.findall(r'\((\d+)\) "([^"]+)"', paragraph):
        stated[int(byte)] = form
    genlib.check_count("Fula forms stated", len(stated), 9)
    for byte, form in stated.items():
        codes[byte] = form.encode()
    with open(FULA_NAMES, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            byte, form, _ = line.rstrip("\n").split("\t")
            byte = int(byte)
            check(not codes[byte], f"Fula byte {byte} given twice")
            check(re.fullmatch(r'[A-Za-z0-9%:]+(?:"[A-Za-z0-9%:]*)*', form), f"form {form}")
            codes[byte] = form.encode()
    named = {byte for byte, text in enumerate(codes) if text}
    check(named == wanted, f"Fula bytes named but not listed {sorted(named - wanted)}, "
          f"listed but not named {sorted(wanted - named)}")
    return codes


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "modules/<l>/<l>_lexique_data.cpp")
    lang = genlib.output_language(args, LANGUAGES)
    name, prefix = LANGUAGES[lang]
    column = ["ha", "dje", "ff", "sw"].index(lang) + 1
    lines = genlib.section(genlib.read_lines(args.source),
                           "Generated rule data of the four languages")
    stamp = stamps(lines, column)
    patterns = tag_patterns(lines, name)
    path = f"modules/{lang}/{lang}_lexique_data.cpp"
    out = ["// Generated by tools/gen/hz_lexique_data.py; do not edit.",
           f'#include "modules/{lang}/{lang}_lexique_data.h"', "",
           '#include "modules/polyglot/code_strings.h"', '#include "modules/polyglot/disambig.h"',
           "", "namespace tessivane {", ""]
    out += [f"const LanguageStamps {prefix}Stamps = {{"]
    out += [f"    {genlib.c_string(text.encode())}," for text in stamp[:5]]
    out += ["    nullptr,", "};", ""]
    for field, text in zip(("Translate", "Huffman", "Disambig", "Rewrite"), stamp[5:]):
        out.append(f"const char {prefix}{field}Stamp[] = {genlib.c_string(text.encode())};")
    out += ["", f"const CutRule {prefix}CutRules[1] = {{{{nullptr, nullptr, -1}}}};",
            f"const DiacrRule {prefix}DiacrRules[1] = {{{{0, 0, nullptr, nullptr, -1}}}};", "",
            f"const char {prefix}MorphTagPatterns[] = {genlib.c_string(patterns.encode())};", "",
            "// No disambiguation rule: no pass, no question, every table empty.",
            f"const DisambigTables {prefix}DisambigTables = {{{prefix}DisambigStamp, {{}}, {{}}, "
            "{}, {}, {}, {}, {}, {}};"]
    if lang == "ff":
        codes = fula_codes(lines)
    else:
        codes = letter_codes(lines, column) if lang in ("ha", "dje") else [b""] * 256
    out += [""] + genlib.code_string_table(f"{prefix}CodeStrings", codes)
    out += ["", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), path), args.output)


if __name__ == "__main__":
    genlib.run(main)
