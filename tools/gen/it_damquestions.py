#!/usr/bin/env python3
"""Extracts the 47 Italian word-field questions of the disambiguation into
modules/it/it_disambig_questions.tsv: per question its stems (a word that begins with one answers
yes), its whole words (yes) and its exceptions (no), in the order given; tools/gen/question_rules.py
makes the scanner it_dam_yy from them."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/it/it_disambig_questions.tsv"
QUESTIONS = 47
ENTRIES = 650


def cp1252_letters(word):
    """The entry as the question source writes it: ASCII as it is, other bytes as \\xHH."""
    out = []
    for b in word.encode("cp1252"):
        out.append(chr(b) if b < 0x80 else f"\\x{b:02X}")
    return "".join(out)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Italian disambiguation")
    _, rows = genlib.table_after(lines, "The 47 questions.")
    check_count("questions", len(rows), QUESTIONS)
    out = []
    for number, row in enumerate(rows):
        check_count(f"cells of question {number}", len(row), 4)
        check(row[0] == str(number), f"question {row[0]} out of order")
        for cell, answer, suffix in ((row[1], "yes", "-"), (row[2], "yes", ""),
                                     (row[3], "no", "")):
            if cell == "-":
                continue
            for entry in cell.split(", "):
                check(re.fullmatch(r"[a-z0-9àùèéìò-]+", entry), f"question {number}: '{entry}'")
                check(not entry.endswith("-"), f"question {number}: '{entry}' ends in -")
                out.append(f"{number}\t{answer}\t{cp1252_letters(entry)}{suffix}")
    check_count("entries", len(out), ENTRIES)
    header = [
        "#! language: it",
        "#! charset: cp1252",
        f"#! questions: {QUESTIONS}",
        "#! start conditions: " + " ".join(str(n) for n in range(1, QUESTIONS + 1)),
        f"#! question rules: {len(out)}",
        "#! letter case: ascii folded",
        "# The Italian word-field questions of the disambiguation, written by",
        "# tools/gen/it_damquestions.py: question, answer, entry. An entry ending in \"-\" is a stem",
        "# (any word that begins with it); other entries are whole words. Letters are ASCII or",
        "# \\xHH (cp1252); ASCII letters match in either case, the others only as written.",
    ]
    genlib.emit("\n".join(header + out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
