#!/usr/bin/env python3
"""Writes the Hausa or Zarma transliteration scanner's rule file, modules/ha/ha_transliteration.l
or modules/dje/dje_transliteration.l: four passes, each a start condition of literal rewrite
rules, with a line feed ending the pass and any other byte copied. The rules are made from the
design document's table of precomposed vowels (10 letters by circumflex, caron, grave, acute,
macron and tilde), its list of vowels with tilde below, the Hausa hooked consonant table, the
vowel-pair tables given for a (each other vowel letter takes its own precomposed letters) and
the patterns stated for each pass; every pass's rule count is checked against the rule count
table, and within a pass no text may repeat or equal its output.

usage: tools/gen/hz_translit_rules.py [document] -o modules/<l>/<l>_transliteration.l
The language is the one the output's file name starts with."""
import re
import unicodedata

import genlib
from genlib import check, check_count

LANGUAGES = {"ha": ("Hausa", "ha_transliteration"), "dje": ("Zarma", "dje_transliteration")}
VOWELS = "aeiouAEIOU"
MARKS = {"circumflex": "\u0302", "caron": "\u030C", "grave": "\u0300", "acute": "\u0301"}
MACRON, TILDE, TILDE_BELOW = "\u0304", "\u0303", "\u0330"
PASSES = ("PASS_1", "PASS_2", "PASS_3", "PASS_4")


def characters(text):
    """The characters of a text written with blanks between them: a U+XXXX standing alone is
    that character, one in parentheses names the character before it."""
    out = []
    for token in text.split():
        if re.fullmatch(r"\(U\+[0-9A-F]{4}\)", token):
            check(out and ord(out[-1]) == int(token[3:-1], 16), f"'{token}' in '{text}'")
        elif re.fullmatch(r"U\+[0-9A-F]{4}", token):
            out.append(chr(int(token[2:], 16)))
        else:
            check(len(token) == 1, f"token '{token}' in '{text}'")
            out.append(token)
    return "".join(out)


def vowel_table(lines):
    header, rows = genlib.table_after(lines, "Characters and notation.")
    check(header == ["letter", "circumflex", "caron", "grave", "acute", "macron", "tilde"],
          f"vowel table header {header}")
    check_count("vowel rows", len(rows), 10)
    table = {}
    for row in rows:
        letter = row[0]
        forms = {}
        for name, cell in zip(header[1:], row[1:]):
            match = re.fullmatch(r"(\S) \(U\+([0-9A-F]{4})\)", cell)
            check(match and ord(match.group(1)) == int(match.group(2), 16), f"cell '{cell}'")
            forms[name] = match.group(1)
        table[letter] = forms
    check("".join(table) == VOWELS, f"vowel letters {''.join(table)}")
    return table


def pair_rules(lines, marker, vowels, count):
    """The pair table given for a, made for each vowel letter with its own precomposed ones."""
    header, rows = genlib.table_after(lines, marker)
    check(header == ["text", "output"], f"pair table header {header}")
    check_count(f"rows of '{marker[:30]}'", len(rows), count)
    base = vowels["a"]
    names = {base[name]: name for name in ("circumflex", "caron", "grave", "acute")}
    out = []
    for letter in VOWELS:
        def own(text):
            return "".join(vowels[letter][names[c]] if c in names else
                           letter if c == "a" else c for c in text)
        out += [(own(characters(row[0])), own(characters(row[1]))) for row in rows]
    return out


def hausa(lines, vowels):
    passes = [[], [], [], []]
    for letter in VOWELS:
        passes[0].append((vowels[letter]["macron"], letter + MACRON))
    for tone in ("circumflex", "grave", "acute"):
        passes[1].append((MACRON + MARKS[tone], MARKS[tone] + MACRON))
    header, rows = genlib.table_after(lines, "Pass 3, 58 rules.")
    check(header == ["text", "output", "text", "output"], f"hooked table header {header}")
    for row in rows:
        for text, output in ((row[0], row[1]), (row[2], row[3])):
            passes[2].append((characters(text), characters(output)))
    check_count("hooked consonant rules", len(passes[2]), 28)
    for letter in VOWELS:
        for tone in ("circumflex", "grave", "acute"):
            passes[2].append((letter + MARKS[tone], vowels[letter][tone]))
    passes[3] = pair_rules(lines, "Pass 4, 114 rules.", vowels, 11)
    text = genlib.line_matching(lines, r".*Then 4 rules for r with tilde: (.*)\.$").group(1)
    for rule in text.split("; "):
        source, output = rule.split(" becomes ")
        passes[3].append((characters(source), characters(output)))
    return passes


def zarma(lines, vowels):
    passes = [[], [], [], []]
    for letter in VOWELS:
        passes[0].append((vowels[letter]["tilde"], letter + TILDE_BELOW))
    line = genlib.line_matching(lines, r"Precomposed letters with tilde below exist for six").string
    below = re.findall(r"(\S) \(U\+([0-9A-F]{4})\)", line)
    check_count("vowels with tilde below", len(below), 6)
    for char, code in below:
        check(ord(char) == int(code, 16), f"'{char}' U+{code}")
        passes[0].append((char, unicodedata.normalize("NFD", char)[0] + TILDE_BELOW))
    passes[0].append((TILDE, TILDE_BELOW))
    for tone in ("circumflex", "caron", "grave", "acute"):
        passes[1].append((TILDE_BELOW + MARKS[tone], MARKS[tone] + TILDE_BELOW))
    for letter in VOWELS:
        for tone in ("circumflex", "caron", "grave", "acute"):
            passes[2].append((letter + MARKS[tone], vowels[letter][tone]))
    text = genlib.line_matching(lines, r"Pass 3, 46 rules\..*Then 6 rules split the precomposed "
                                r"n and N with a tone mark: (.*)\.$").group(1)
    for rule in text.split("; "):
        source, output = rule.split(" becomes ")
        passes[2].append((characters(source), characters(output)))
    plain = pair_rules(lines, "Pass 4, 200 rules:", vowels, 10)

    def below_each_vowel(text):
        return "".join(c + TILDE_BELOW if unicodedata.normalize("NFD", c)[0] in VOWELS
                       else c for c in text)
    passes[3] = plain + [(below_each_vowel(t), below_each_vowel(o)) for t, o in plain]
    return passes


def flex_bytes(text):
    return "".join(chr(b) if b < 0x80 and chr(b).isalnum() else f"\\x{b:02X}"
                   for b in text.encode("utf-8"))


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "modules/<l>/<l>_transliteration.l")
    lang = genlib.output_language(args, LANGUAGES)
    name, scanner = LANGUAGES[lang]
    lines = genlib.section(genlib.read_lines(args.source), "Hausa and Zarma transliteration")
    vowels = vowel_table(lines)
    _, counts = genlib.table_after(lines, "Scanner rule sets.")
    row = [r for r in counts if r[0] == f"`{scanner}`"]
    check(len(row) == 1, f"no rule count row for {scanner}")
    stated = [int(n) for n in row[0][1:]]
    check(sum(stated[:4]) == stated[4] and stated[4] + 2 == stated[5], f"counts {stated}")
    passes = (hausa if lang == "ha" else zarma)(lines, vowels)
    for number, (rules, count) in enumerate(zip(passes, stated[:4]), 1):
        check_count(f"{name} pass {number} rules", len(rules), count)
        texts = [t for t, _ in rules]
        check(len(set(texts)) == len(texts), f"{name} pass {number}: a text twice")
        check(all(t != o and t for t, o in rules), f"{name} pass {number}: a rule changes nothing")

    out = ["%top{",
           f"// {name} transliteration scanner (written by tools/gen/hz_translit_rules.py; do not",
           "// edit): one pass over a word and its closing line feed per call, under the start",
           "// condition of the pass, writing the word's new text to the output buffer of its",
           "// context; each rule's text becomes its output, any other byte is copied.",
           '#include "modules/polyglot/transliteration_buffers.h"',
           "}",
           "%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree nodefault 8bit",
           '%option extra-type="tessivane::TransliterationBuffers*"',
           "%{",
           "using namespace tessivane;",
           "#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? "
           "yyget_extra(yyscanner)->reporter : nullptr, msg)",
           "#define PUT(text, n) transliterationWrite(yyextra, (text), (n), true)",
           "%}", "", "%x " + " ".join(PASSES), "", "%%", "%{",
           "    switch (yyextra->pass) {"]
    out += [f"    case {k}: BEGIN({p}); break;" for k, p in enumerate(PASSES)]
    out += ["    default: return 0;", "    }", "%}"]
    for condition, rules in zip(PASSES, passes):
        for text, output in rules:
            data = output.encode("utf-8")
            out.append(f"<{condition}>{flex_bytes(text)} {{ PUT({genlib.c_string(data)}, "
                       f"{len(data)}); }}")
    out += ["<*>\\n { return 0; }",
            "<*>. { transliterationWrite(yyextra, yytext, 1, false); }",
            "", "%%",
            "void *yyalloc(yy_size_t n, yyscan_t) { return tessivane::scannerAlloc(n); }",
            "void *yyrealloc(void *p, yy_size_t n, yyscan_t) "
            "{ return tessivane::scannerRealloc(p, n); }",
            "void yyfree(void *p, yyscan_t) { tessivane::scannerFree(p); }", ""]
    genlib.emit("\n".join(out), args.output)


if __name__ == "__main__":
    genlib.run(main)
