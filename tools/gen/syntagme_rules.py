#!/usr/bin/env python3
"""Turns a language's chunking rules (modules/<lang>/<lang>_syntagme_rules.tsv) into the decision
tree the syntagme base runs. The header names the language, its charset, the count of rules and
the name of the tables; the rows are: stamp <text>, mask <value> (the mask table, in order), and
rule <line> <before>,<after>,<value> [<conditions>], the rules in the order they are tried.
Conditions are joined by " + ", each [!]<type>:<operand>@<offset>, type kinds (a mask), words
(a "/" list) or tags (a tag list), offset the tested word from the current one. Each rule starts
at a node whose test holds either way, so that it always runs, with the next rule as its
alternative; its conditions follow in a chain to its leaf, and a rule that fails or tests a word
outside the window passes on to the next one. A rule's head is a test that can always be
evaluated: one of its own tests of the current word, its other tests chained after it; or, for a
rule that tests a later word, whether the current word ends the sentence (the mask 2 of the
table), as no later word is then in the window; a rule without conditions is its leaf alone and
comes last. Only a rule that tests earlier words alone gets a head of its own, a kind test of the
current word, its conditions written once for either outcome, so that every node has one
parent."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402

TYPES = {"kinds": 1, "words": 2, "tags": 3}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    path = args.source
    header = genlib.read_header(path, counts=("rules",))
    lang = genlib.header_one(header, "language")
    charset = genlib.header_one(header, "charset")
    table = genlib.header_one(header, "table")
    genlib.check(re.fullmatch(r"[a-z][A-Za-z0-9]*", table), f"{path}: bad table name")
    stamp, masks, strings, results, rules = None, [], [], [], []

    def string(text, line):
        data = genlib.letters_of(text.replace(" ", "\\x20"), path, line)
        if data not in strings:
            strings.append(data)
        return strings.index(data) + 1

    for line, cells in genlib.rule_rows(path):
        if cells[0] == "stamp" and len(cells) == 2:
            stamp = cells[1]
        elif cells[0] == "mask" and len(cells) == 2:
            masks.append(int(cells[1], 0))
        elif cells[0] == "rule" and len(cells) in (3, 4):
            m = re.fullmatch(r"(\d+),(\d+),(-?\d+)", cells[2])
            if not m:
                genlib.fail_at(path, line, "a result is <before>,<after>,<value>")
            result = tuple(int(v) for v in m.groups())
            genlib.check(0 <= result[0] < 256 and 0 <= result[1] < 256 and
                         -32768 <= result[2] < 32768, f"{path}:{line}: result out of range")
            if result not in results:
                results.append(result)
            tests = []
            for part in (cells[3].split(" + ") if len(cells) == 4 else []):
                t = re.fullmatch(r"(!?)(kinds|words|tags):(.+)@([+-]?\d+)", part.strip())
                if not t:
                    genlib.fail_at(path, line, f"bad condition '{part}'")
                kind, offset = TYPES[t[2]], int(t[4])
                if not -64 <= offset <= 63:
                    genlib.fail_at(path, line, f"offset {offset} out of range")
                if kind == 1:
                    value = int(t[3], 0)
                    if value not in masks:
                        genlib.fail_at(path, line, f"mask {value} is not declared")
                    operand = masks.index(value)
                else:
                    operand = string(t[3], line)
                tests.append((kind, offset, operand, t[1] == "!"))
            rules.append((int(cells[1]), tests, results.index(result)))
        else:
            genlib.fail_at(path, line, "a row is: stamp, mask, or rule with line, result and "
                           "conditions")
    genlib.check(stamp is not None, f"{path}: no stamp")
    genlib.check(masks, f"{path}: no mask")
    genlib.check_header_count(path, header, "rules", len(rules))

    nodes = []  # (type, offset, operand, ifTrue, ifFalse, sibling, line)
    # The kind mask of the word that ends the sentence (the word's position bit 2).
    last_word = masks.index(2) if 2 in masks else None

    def test_node(test, onward):
        kind, offset, operand, negated = test
        return (kind, offset, operand, -1 if negated else onward, onward if negated else -1, -1,
                -1)

    def chain(tests, result, line):
        first = len(nodes)
        for test in tests:
            nodes.append(test_node(test, len(nodes) + 1))
        nodes.append((0, 0, result, -1, -1, -1, line))
        return first

    heads = []
    for k, (line, tests, result) in enumerate(rules):
        head = len(nodes)
        heads.append(head)
        current = [t for t in tests if t[1] == 0]
        if current:
            # The test of the current word first: the rule's tests are a conjunction.
            chain(current[:1] + [t for t in tests if t is not current[0]], result, line)
        elif not tests:
            genlib.check(k + 1 == len(rules),
                         f"{path}:{line}: a rule without conditions leaves the rules after it "
                         "untried")
            chain([], result, line)
        elif last_word is not None and any(0 < t[1] != 50 for t in tests):
            nodes.append(None)
            chain(tests, result, line)
            nodes[head] = (1, 0, last_word, -1, head + 1, -1, -1)
        else:
            # A kind test of the current word, which is always in the window, leads either way
            # to a copy of the rule's conditions (a node has one parent).
            nodes.append(None)
            yes = chain(tests, result, line)
            no = chain(tests, result, line)
            nodes[head] = (1, 0, 0, yes, no, -1, -1)
    for head, after in zip(heads, heads[1:]):
        nodes[head] = nodes[head][:5] + (after,) + nodes[head][6:]

    def flags(kind, offset):
        return kind | (offset & 127) << 3

    out = [f"// Generated by tools/gen/syntagme_rules.py from {os.path.basename(path)}; do not "
           "edit.", f'#include "modules/{lang}/{lang}_syntagme_tables.h"', "",
           "namespace tessivane {", "", "namespace {", "", "const SyntagmeResult results[] = {"]
    out += [f"    {{{a}, {b}, {c}}}," for a, b, c in results]
    out += ["};", "", "const int32_t kindMasks[] = {" + ", ".join(str(m) for m in masks) + "};",
            "", "const SyllableTest syllableTests[] = {{0, 0}, {0, 0}};", "",
            "const char *const wordLists[] = {", "    nullptr,"]

    def no_trigraphs(literal):
        # "??" is written "?\\?", so that no trigraph can form.
        while "??" in literal:
            literal = literal.replace("??", "?\\?")
        return literal

    out += [f"    {no_trigraphs(genlib.c_string(s))}," for s in strings]
    out += ["};", "", "const SyntagmeNode nodes[] = {"]
    out += [f"    {{{{{flags(t, o):#x}, {op}}}, {y}, {n}, {s}, {line}}},"
            for t, o, op, y, n, s, line in nodes]
    out += ["};", "", "} // namespace", "",
            f"const {lang.capitalize()}SyntagmeTables {table} = {{",
            f"    {genlib.c_string(stamp.encode())},",
            f"    {{results, {len(results)}}},",
            f"    {{kindMasks, {len(masks)}}},",
            "    {syllableTests, 2},",
            f"    {{wordLists, {len(strings) + 1}}},",
            f"    {{nodes, {len(nodes)}}},", "};", "", "} // namespace tessivane", ""]
    del charset
    with open(args.output, "w", encoding="latin-1") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    genlib.run(main)
