#!/usr/bin/env python3
"""Turns the disambiguation rules of a language that asks no word questions
(modules/<lang>/<lang>_disambig_rules.tsv, in the form question_rules.py reads) into its rule
tables. The header names the language and its charset and counts the passes, the pairs (the
single placeholder pair -1 -1) and the rules; optionally "pass entries: full" (as for
question_rules.py), "table: <name>" (the tables' name, for a language with more than one rule
set; by default <lang>DamTables) and "guards: first" (the passes' guards open the condition
table)."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402
import question_rules  # noqa: E402


def expected_program(path, header):
    expected = {}
    if "exec entries" in header:
        expected["entries"] = genlib.header_count(header, "exec entries")
    if "exec types" in header:
        pairs = [p.split("=") for p in genlib.header_one(header, "exec types").split()]
        genlib.check(all(len(p) == 2 and re.fullmatch(r"-?\d+", p[0]) and p[1].isdigit()
                         for p in pairs), f"{path}: exec types are <type>=<count> pairs")
        expected["types"] = {int(t): int(n) for t, n in pairs}
    if "pass heads" in header:
        heads = genlib.header_one(header, "pass heads").split()
        genlib.check(all(h.isdigit() for h in heads), f"{path}: pass heads are numbers")
        expected["heads"] = [int(h) for h in heads]
    return expected


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    header = genlib.read_header(args.source, counts=("passes", "pairs", "rules"))
    question_rules.LANG = genlib.header_one(header, "language")
    question_rules.CHARSET = genlib.header_one(header, "charset")
    question_rules.PASSES = genlib.header_count(header, "passes")
    question_rules.QUESTIONS = 0
    entries = header.get("pass entries", [None])[0]
    genlib.check(entries in (None, "full"), f"{args.source}: unknown pass entries")
    question_rules.FULL_PASS_ENTRIES = entries == "full"
    table = header.get("table", [None])[0]
    genlib.check(table is None or re.fullmatch(r"[a-z][A-Za-z0-9]*", table),
                 f"{args.source}: bad table name")
    question_rules.TABLE_NAME = table
    guards = header.get("guards", [None])[0]
    genlib.check(guards in (None, "first"), f"{args.source}: unknown guards")
    question_rules.GUARDS_FIRST = guards == "first"
    question_rules.EXPECTED_PROGRAM = expected_program(args.source, header)
    _, pairs, rules, _, _, _ = question_rules.read_rules(args.source)
    genlib.check_header_count(args.source, header, "pairs", len(pairs))
    genlib.check_header_count(args.source, header, "rules", len(rules))
    question_rules.write_tables(args.source, args.output, [])


if __name__ == "__main__":
    genlib.run(main)
