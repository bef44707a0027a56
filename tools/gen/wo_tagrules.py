#!/usr/bin/env python3
"""Writes the Wolof tagging rule source modules/wo/wo_lexique_tagrules.tsv from the document's
rule lists (each rule on its line of the rule file, its group's kind from the list it stands
in); the rules the lists describe in words are written here in flex notation. The counts per
group and kind are checked; tools/gen/tag_rules.py makes the scanner wo_lex_tag from it.
"""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/wo/wo_lexique_tagrules.tsv"
RESULTS = ["DAO", "NP.", "NP._fra", "NP._eng", "N."]
KINDS = {"endings": "ending", "ending": "ending", "contains": "anywhere",
         "prefixes": "start", "whole word": "whole"}
# Any letter: an ASCII letter (either case) or a byte of a letter beyond ASCII.
LETTER = "[a-z\\x80-\\xFF]"
# The rules given in words, by line: their patterns, anchored as their kind says.
WORDED = {
    109: f"(ai|ei|eu|ll|oe|ou|gue|gui){LETTER}*ic",
    110: f"c[a-gi-z\\x80-\\xFF]{LETTER}*ger",
    139: "[a-jl-qs-z\\x80-\\xFF]aul?t",
    140: "d\\x27h[aeiouy\\x80-\\xBF\\xC3]",
    217: "worthy?",
    245: "[^c\\n]hams?",
    246: "[^c\\n]hills?",
    277: "mac[a-z]",
    278: "mc[a-z]",
    289: "sea[^\\x27aeiouy\\n]",
    302: "shoe[^n\\n]",
    309: "mc[^a-z\\n]",
    312: "hause[^n\\x24\\n]",
    341: "[b-df-hj-np-tv-xz\\xA7\\xB1\\xC3]ight",
    344: f"(k|w|ea|ee|oa|oo|sh|sch){LETTER}*ey",
}
# The expected count of each group's kind.
COUNTS = {(0, "ending"): 2, (1, "ending"): 1, (2, "ending"): 78, (2, "anywhere"): 8,
          (2, "start"): 6, (2, "whole"): 1, (3, "ending"): 64, (3, "anywhere"): 34,
          (3, "start"): 33}


def flex_text(text):
    """A rule's written text in flex notation: letters, sets of single bytes ([^..] never the
    newline), "X or Xs" as an optional last letter."""
    m = re.fullmatch(r"(\S+) or (\S+)", text)
    if m:
        check(m[2] == m[1] + m[2][-1], f"'{text}' is not X or X and a letter")
        text = m[1] + m[2][-1] + "?"
    out = []
    in_set = False
    for ch in text:
        if ch == "[":
            in_set = True
            out.append(ch)
        elif ch == "]":
            in_set = False
            out.append("\\n]" if out[-1] and "[^" in "".join(out[-8:]) else "]")
        elif ch == "^" and in_set:
            out.append(ch)
        elif ch == "?" or ch.isascii() and ch.isalpha():
            out.append(ch)
        else:
            out.append(genlib.flex_letters(ch.encode()) if ch != "'" else "\\x27")
    return "".join(out)


def anchored(kind, pattern):
    return {"ending": pattern + "$", "anywhere": pattern, "start": "^" + pattern,
            "whole": "^" + pattern + "$"}[kind]


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Wolof tagging rule scanner")
    rules = {}
    heading = re.compile(r"^- Group (\d), ([a-z ]+?)(?: \((\d+)\))?: (.*)\.$")
    for ln in lines:
        m = heading.match(ln)
        if not m or m[2] not in KINDS:
            continue
        group, kind = int(m[1]), KINDS[m[2]]
        entries = re.findall(r"(?:^|; )(\d+) ([^;]+)", m[4])
        if m[3]:
            check_count(f"group {group} {m[2]}", len(entries), int(m[3]))
        for line, text in entries:
            line = int(line)
            check(line not in rules, f"line {line} twice")
            worded = re.search(r"\b(one|followed|letter|byte|any)\b", text)
            if line in WORDED:
                pattern = WORDED[line]
            else:
                check(not worded or line in (), f"line {line}: '{text}' is not written here")
                pattern = flex_text(text)
            rules[line] = (group, kind, anchored(kind, pattern))
    rules[355] = (4, "any", "")
    found = {}
    for group, kind, _ in rules.values():
        found[(group, kind)] = found.get((group, kind), 0) + 1
    found.pop((4, "any"))
    check(found == COUNTS, f"rules per group and kind {found}")
    check(set(WORDED) <= set(rules), "a worded rule stands in no list")
    check(sorted(ln for ln, r in rules.items() if r[0] == 2) == list(range(108, 201)),
          "group 2 is not lines 108 to 200")
    check(sorted(ln for ln, r in rules.items() if r[0] == 3) == list(range(214, 345)),
          "group 3 is not lines 214 to 344")
    out = ["#! language: wo", "#! charset: utf-8", "#! groups: 5", f"#! rules: {len(rules)}",
           "#! exclusions: 0", "#! result table: wo_tag_tables.cpp", "#! results: 5",
           "# The Wolof tagging rules, written by tools/gen/wo_tagrules.py: one rule per row,",
           "# numbered by its line in the rule file. Columns: line, group, kind, pattern, result.",
           "# Kind flex gives the pattern in flex notation (\\xHH for bytes beyond ASCII, $ before",
           "# the word's end); kind any takes one byte but the word's end. A-Z and a-z match alike."]
    for line in sorted(rules):
        group, kind, pattern = rules[line]
        out.append("\t".join([str(line), str(group), "any" if kind == "any" else "flex",
                              pattern, RESULTS[group]]))
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
