#!/usr/bin/env python3
"""Writes the Hausa or Zarma cut scanner's rule file, modules/ha/ha_cutter.l or
modules/dje/dje_cutter.l, from the rule set the two share (modules/ha/ha_cutter.l.in, written
by hand) and the language's column of the design document's alphabet table: its upper-case and
lower-case letters besides A to Z (single letters and ranges "X to Y") and the combining marks
that may follow a letter, each written as its UTF-8 bytes in flex notation. The template holds
@NAME@, @UPPER@, @LOWER@ and @MARKS@; its rules are counted (67). @APOSTROPHE_LETTER@ stands
on a line of its own for the words that open with a language's apostrophe letter (Hausa 'y, the
palatalised glide, which the orthography writes with an apostrophe before y at a word's start as
inside it; Newman 2000, ch. 1): their rules for Hausa, nothing for Zarma.

usage: tools/gen/hz_cutter_rules.py [document] -o modules/<l>/<l>_cutter.l
The language is the one the output's file name starts with."""
import os
import re

import genlib
from genlib import check, check_count

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATE = os.path.join(ROOT, "modules/ha/ha_cutter.l.in")
LANGUAGES = {"ha": ("Hausa", 1), "dje": ("Zarma", 2)}
RULES = 67
# The words that open with an apostrophe letter, by case as rules 43 to 45 cut them: the letter
# alone or with capitals is upper case, with small letters after it initial capital.
APOSTROPHE_LETTER = {
    "ha": "{APOS}Y{UPPER}*({JOIN}{UPPER}+)* { TOKEN(TOKEN_UC, AFTER_WORD); }\n"
          "{APOS}y{LOWER}*({JOIN}{LOWER}+)* { TOKEN(TOKEN_LC, AFTER_WORD); }\n"
          "{APOS}Y{LOWER}*({JOIN}{LOWER}+)* { TOKEN(TOKEN_IC, AFTER_WORD); }",
    "dje": None,
}
# The letters besides the ASCII ones and the marks each language's column lists.
COUNTS = {"ha": (38, 39, 5), "dje": (41, 41, 5)}


def characters(cell):
    """The characters of a cell: single characters and ranges "X to Y", comma or blank apart."""
    out = []
    for item in [i.strip() for i in cell.split(",")]:
        range_ = re.fullmatch(r"(\S) to (\S)", item)
        if range_:
            first, last = (ord(c) for c in range_.groups())
            check(first < last, f"range {item}")
            out += [chr(c) for c in range(first, last + 1)]
        else:
            out += item.split(" ")
    check(all(len(c) == 1 and ord(c) >= 0x80 for c in out), f"characters of '{cell}'")
    check(len(set(out)) == len(out), f"a character twice in '{cell}'")
    return out


def marks(cell):
    found = re.findall(r"U\+(03[0-6][0-9A-F])", cell)
    check(", ".join(f"U+{m}" for m in found) == cell, f"marks '{cell}'")
    return [chr(int(m, 16)) for m in found]


def flex_alternative(ascii_range, extra):
    """The characters as one flex alternative, grouped by all bytes but their last."""
    by_lead = {}
    for ch in extra:
        data = ch.encode("utf-8")
        by_lead.setdefault(data[:-1], []).append(data[-1])
    parts = [ascii_range] if ascii_range else []
    for lead in sorted(by_lead):
        parts.append("".join(f"\\x{b:02X}" for b in lead) + "[" +
                     "".join(f"\\x{b:02X}" for b in sorted(by_lead[lead])) + "]")
    return "|".join(parts)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "modules/<l>/<l>_cutter.l")
    lang = genlib.output_language(args, LANGUAGES)
    name, column = LANGUAGES[lang]
    lines = genlib.section(genlib.read_lines(args.source), "Hausa and Zarma cutter scanners")
    header, rows = genlib.table_after(lines, "Alphabets:")
    check(header[column] == f"`{lang}_cut_yy`", f"alphabet column {header}")
    cells = {row[0]: row[column] for row in rows}
    upper = characters(cells["upper-case letters besides A to Z"])
    lower = characters(cells["lower-case letters besides a to z"])
    mark = marks(cells["combining marks after a letter"])
    for what, found, expected in zip(("upper-case letters", "lower-case letters", "marks"),
                                     (upper, lower, mark), COUNTS[lang]):
        check_count(f"{name} {what}", len(found), expected)
    check(all(c.isupper() for c in upper) and all(c.islower() for c in lower), "letter cases")

    with open(TEMPLATE, encoding="utf-8") as f:
        template = f.read()
    rules = template.split("\n%%\n")[1]
    stated = [line for line in rules.split("\n")
              if line and not line.startswith((" ", "%", "}", "<ADDRESS,CHARACTERS><<EOF>>"))
              and not re.fullmatch(r"<[A-Z_,]+>\{", line)
              and line not in ("    if (yyextra->spell) {", "@APOSTROPHE_LETTER@")]
    check_count("rules of the template", len(stated), RULES)
    letter_rules = APOSTROPHE_LETTER[lang]
    out = template.replace("@APOSTROPHE_LETTER@\n", letter_rules + "\n" if letter_rules else "")
    out = out.replace("@NAME@", name)
    out = out.replace("@UPPER@", flex_alternative("[A-Z]", upper))
    out = out.replace("@LOWER@", flex_alternative("[a-z]", lower))
    out = out.replace("@MARKS@", "(" + flex_alternative("", mark) + ")")
    check("@" not in re.sub(r"[A-Za-z0-9%=+._-]*@|\[[^]]*@[^]]*\]", "", out.split("%%")[1]),
          "a placeholder left")
    genlib.emit(out, args.output)


if __name__ == "__main__":
    genlib.run(main)
