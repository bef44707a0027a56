#!/usr/bin/env python3
"""Builds the decision trees of English phrasing from their source (data/en/en_prosody_trees.txt)
into generated/en/en_prosody_trees_table.cpp of the build tree: one constant node table per tree,
its nodes in pre-order (the root first, a question's yes branch before its no branch). Every path
must end in a leaf, every leaf must lie in its tree's range of answers, every window offset in
-7 to +7 and every threshold halfway between integers."""
import argparse
import re

import genlib
from genlib import check_header_count, fail_at

WINDOWS = {
    "tag": "PF_TAG", "stackPos": "PF_STACK_POS", "breakIndex": "PF_BREAK_INDEX",
    "breakPerMille": "PF_BREAK_PER_MILLE", "syntaxIndex": "PF_SYNTAX_INDEX",
    "syntaxPerMille": "PF_SYNTAX_PER_MILLE", "head": "PF_HEAD", "stress": "PF_STRESS",
}
SCALARS = {
    "lastBreakIndex": "PF_LAST_BREAK_INDEX", "lastSyntaxIndex": "PF_LAST_SYNTAX_INDEX",
    "sentenceType": "PF_SENTENCE_TYPE", "form": "PF_FORM", "breakType": "PF_BREAK_TYPE",
    "syllablesInWord": "PF_SYLLABLES_IN_WORD", "wordsSinceBreak": "PF_WORDS_SINCE_BREAK",
    "wordSyllablesSinceBreak": "PF_WORD_SYLLABLES_SINCE_BREAK",
    "wordsSincePunctuation": "PF_WORDS_SINCE_PUNCTUATION",
    "wordsToPunctuation": "PF_WORDS_TO_PUNCTUATION",
    "nextPunctuationTag": "PF_NEXT_PUNCTUATION_TAG", "previousBoundary": "PF_PREVIOUS_BOUNDARY",
    "boundary": "PF_BOUNDARY", "syllablesSinceBreak": "PF_SYLLABLES_SINCE_BREAK",
    "syllablesSinceAccent": "PF_SYLLABLES_SINCE_ACCENT", "positionInWord": "PF_POSITION_IN_WORD",
    "previousAccent": "PF_PREVIOUS_ACCENT", "accent": "PF_ACCENT",
}
MISSING = -1000

# Each tree's answers: a set of values, or the ranges of its one or two reals.
ANSWERS = {
    "en_breakTree": {1, 2},
    "en_breakIndexTree": {1, 2, 4, 6},
    "en_pauseTree": {0, 60, 270, 340, 450},
    "en_accentTree": {1, 2},
    "en_accentTypeTree": {1, 2, 3},
    "en_strengthLengthenTree": [(-0.789, 1.111), (-0.7573, 1.356)],
    "en_strengthTree": [(-0.7681, 1.162)],
}

QUESTION = re.compile(r"(\w+)(?:\[([+-]?\d+)\])?\s+(in|<|>|>=)\s+(.+)")


def array_name(tree):
    return "en" + tree[3].upper() + tree[4:] + "Nodes"


def parse_leaf(path, number, tree, text):
    try:
        values = [float(v) for v in text.split()]
    except ValueError:
        fail_at(path, number, f"leaf '{text}' is not numbers")
    answers = ANSWERS[tree]
    if isinstance(answers, set):
        if len(values) != 1 or values[0] not in answers:
            fail_at(path, number, f"leaf '{text}' is not one of {sorted(answers)} for {tree}")
    else:
        if len(values) != len(answers):
            fail_at(path, number, f"{tree} needs {len(answers)} value(s) in a leaf")
        for value, (low, high) in zip(values, answers):
            if not low <= value <= high:
                fail_at(path, number, f"leaf value {value} outside {low} to {high} for {tree}")
    return values + [0.0] * (2 - len(values))


def parse_question(path, number, text):
    m = QUESTION.fullmatch(text)
    if not m:
        fail_at(path, number, f"cannot read the question '{text}'")
    name, offset, op, arg = m.groups()
    if name in WINDOWS:
        if offset is None or not -7 <= int(offset) <= 7:
            fail_at(path, number, f"window {name} needs an offset from -7 to +7")
        feature, offset = WINDOWS[name], int(offset)
    elif name in SCALARS:
        if offset is not None:
            fail_at(path, number, f"scalar {name} takes no offset")
        feature, offset = SCALARS[name], 0
    else:
        fail_at(path, number, f"unknown feature '{name}'")
    node = {"feature": feature, "offset": offset, "missing": False, "set": 0, "threshold": 0.0}
    if op == "in":
        if not (arg.startswith("{") and arg.endswith("}")):
            fail_at(path, number, "a set is written {codes}")
        codes = arg[1:-1].split()
        if not codes:
            fail_at(path, number, "empty set")
        for code in codes:
            if not re.fullmatch(r"-?\d+", code) or not (0 <= int(code) <= 31 or
                                                          int(code) == MISSING):
                fail_at(path, number, f"set code '{code}' is not 0 to 31 or {MISSING}")
            if int(code) == MISSING:
                node["missing"] = True
            else:
                node["set"] |= 1 << int(code)
        node["question"] = "TQ_IN_SET"
        return node
    try:
        value = float(arg)
    except ValueError:
        fail_at(path, number, f"'{arg}' is not a number")
    if op == ">=":
        if value != int(value):
            fail_at(path, number, f"bound {arg} is not an integer")
        node["question"] = "TQ_AT_LEAST"
    else:
        if (value * 2) % 2 != 1:
            fail_at(path, number, f"threshold {arg} is not halfway between integers")
        node["question"] = "TQ_BELOW" if op == "<" else "TQ_ABOVE"
    node["threshold"] = value
    return node


def read(path):
    header = genlib.read_header(path, counts=("trees",))
    lines = []
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            indent = len(line) - len(line.lstrip(" "))
            if indent % 2:
                fail_at(path, number, "indentation is not a multiple of two blanks")
            lines.append((number, indent // 2, line.strip()))

    trees = {}
    at = 0

    def node(level, tree, nodes, prefix):
        nonlocal at
        if at >= len(lines):
            fail_at(path, lines[-1][0], f"{tree}: a branch ends without a leaf")
        number, depth, text = lines[at]
        if depth < level:
            fail_at(path, number, f"{tree}: the question above lacks its '{prefix}:' branch")
        if depth != level:
            fail_at(path, number, f"{tree}: expected a node at indentation {2 * level}")
        if prefix:
            if not text.startswith(prefix + ":"):
                fail_at(path, number, f"{tree}: expected the '{prefix}:' branch")
            text = text[len(prefix) + 1:].strip()
        at += 1
        index = len(nodes)
        if text.startswith("leaf"):
            value, second = parse_leaf(path, number, tree, text[4:].strip())
            nodes.append({"question": "TQ_LEAF", "feature": "PF_TAG", "offset": 0,
                          "missing": False, "set": 0, "threshold": value, "second": second,
                          "yes": -1, "no": -1})
            return index
        question = parse_question(path, number, text)
        question["second"] = 0.0
        nodes.append(question)
        question["yes"] = node(level + 1, tree, nodes, "yes")
        question["no"] = node(level + 1, tree, nodes, "no")
        return index

    while at < len(lines):
        number, depth, text = lines[at]
        m = re.fullmatch(r"tree (\w+)", text)
        if depth != 0 or not m:
            fail_at(path, number, "expected 'tree NAME'")
        tree = m.group(1)
        if tree not in ANSWERS:
            fail_at(path, number, f"unknown tree '{tree}'")
        if tree in trees:
            fail_at(path, number, f"tree '{tree}' given twice")
        at += 1
        nodes = []
        node(1, tree, nodes, None)
        if len(nodes) > 32767:
            fail_at(path, number, f"{tree} has too many nodes")
        trees[tree] = nodes
    check_header_count(path, header, "trees", len(trees))
    missing = set(ANSWERS) - set(trees)
    genlib.check(not missing, f"{path}: no tree for {', '.join(sorted(missing))}")
    return trees


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    trees = read(args.source)
    out = ["// Generated by tools/gen/en_prosody_trees.py from en_prosody_trees.txt; do not edit.",
           '#include "modules/en/en_prosody_trees.h"', "", "namespace tessivane {", ""]
    for tree in ANSWERS:
        out.append(f"const TreeNode {array_name(tree)}[] = {{")
        for n in trees[tree]:
            missing = "true" if n["missing"] else "false"
            out.append(f"    {{{n['question']}, {n['feature']}, {n['offset']}, {missing}, "
                       f"0x{n['set']:x}u, {n['threshold']!r}, {n['second']!r}, {n['yes']}, "
                       f"{n['no']}}},")
        out += ["};", ""]
    out += ["} // namespace tessivane", ""]
    genlib.emit("\n".join(out), args.output)


if __name__ == "__main__":
    genlib.run(main)
