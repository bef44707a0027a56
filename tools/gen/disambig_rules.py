#!/usr/bin/env python3
"""Turns the disambiguation rules of a language that asks no word questions
(modules/<lang>/<lang>_disambig_rules.tsv, in the form question_rules.py reads) into its rule
tables. The header names the language and its charset and counts the passes, the pairs (the
single placeholder pair -1 -1) and the rules."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402
import question_rules  # noqa: E402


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
    _, pairs, rules, _, _, _ = question_rules.read_rules(args.source)
    genlib.check_header_count(args.source, header, "pairs", len(pairs))
    genlib.check_header_count(args.source, header, "rules", len(rules))
    question_rules.write_tables(args.source, args.output, [])


if __name__ == "__main__":
    genlib.run(main)
