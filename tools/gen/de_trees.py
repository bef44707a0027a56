#!/usr/bin/env python3
"""Compiles the German decision-tree sources (data/de/de_*_tree.txt: the accent and phrase
category trees of the parser, the melody and duration trees of the prosody) into constant node
tables. Each source's header names its tree, node form, node count, feature count and output
range; the generator checks them, that every child is a node of the tree, that every node is
reached from the root (the last line) exactly once, and the feature and output ranges."""
import argparse
import re
import sys

import genlib
from genlib import check, fail_at

# form: (C++ node type, number of outputs, whether a leaf is a node of its own)
FORMS = {
    "parser": ("DeParserTreeNode", 2, False),
    "melody": ("DeMelodyTreeNode", 5, True),
    "duration": ("DeDurationTreeNode", 1, True),
}
TREES = {
    "de_accent_category_tree": ("parser", "deAccentCategoryNodes"),
    "de_phrase_category_tree": ("parser", "dePhraseCategoryNodes"),
    "de_prosody_tree": ("melody", "deProsodyTreeNodes"),
    "prosocode_tree": ("duration", "deDurationTreeNodes"),
}


def read_tree(path):
    header = genlib.read_header(path, ("nodes", "features"))
    check(genlib.header_one(header, "language") == "de", f"{path}: not a German source")
    name = genlib.header_one(header, "tree")
    check(name in TREES, f"{path}: unknown tree '{name}'")
    form = genlib.header_one(header, "form")
    check(form == TREES[name][0], f"{path}: {name} has the form {TREES[name][0]}, not {form}")
    _, outputs, leaf_nodes = FORMS[form]
    features = genlib.header_count(header, "features")
    low, high = map(int, re.fullmatch(r"(-?\d+)-(\d+)", genlib.header_one(header, "outputs"))
                    .groups())
    rows = []
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            if not raw.strip() or raw.lstrip().startswith("#"):
                continue
            cells = raw.split()
            if len(cells) != 5 + outputs or not all(re.fullmatch(r"-?\d+", c) for c in cells):
                fail_at(path, number, f"a node is {5 + outputs} numbers")
            rows.append((number, [int(c) for c in cells]))
    genlib.check_header_count(path, header, "nodes", len(rows))
    check(rows, f"{path}: no node")
    ids = {}
    for index, (number, cells) in enumerate(rows):
        if cells[0] in ids:
            fail_at(path, number, f"node {cells[0]} stands twice")
        ids[cells[0]] = index
    nodes = []
    for number, (node, feature, threshold, left, right, *values) in rows:
        leaf = leaf_nodes and feature == -1
        if leaf:
            if left != -1 or right != -1:
                fail_at(path, number, "a leaf has no children")
            if not all(low <= v <= high for v in values):
                fail_at(path, number, f"an output outside {low}-{high}")
        else:
            if not 0 <= feature < features:
                fail_at(path, number, f"feature {feature} outside 0-{features - 1}")
            for side, child in enumerate((left, right)):
                if child < 0:
                    if leaf_nodes:
                        fail_at(path, number, "an inner node has two children")
                    if child != -1:
                        fail_at(path, number, f"child {child}")
                    if not low <= values[side] <= high:
                        fail_at(path, number, f"leaf value {values[side]} outside {low}-{high}")
                elif child not in ids:
                    fail_at(path, number, f"child {child} is no node of the tree")
        nodes.append((node, feature, threshold, left, right, values))
    # Every node is reached from the root exactly once: a tree, without cycles or strays.
    reached = [0] * len(nodes)
    stack = [len(nodes) - 1]
    while stack:
        index = stack.pop()
        reached[index] += 1
        if reached[index] > 1:
            raise genlib.GenError(f"{path}: node {nodes[index][0]} is reached twice")
        for child in nodes[index][3:5]:
            if child >= 0:
                stack.append(ids[child])
    strays = [nodes[i][0] for i, r in enumerate(reached) if not r]
    check(not strays, f"{path}: nodes {strays} are not reached from the root")
    table = []
    for node, feature, threshold, left, right, values in nodes:
        left = ids[left] if left >= 0 else -1
        right = ids[right] if right >= 0 else -1
        table.append((node, [feature, threshold, left, right] + values))
    return name, table


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("sources", nargs="+", help="the tree sources")
    parser.add_argument("-o", "--output", help="file to write (default: standard output)")
    args = parser.parse_args()
    trees = {}
    for path in args.sources:
        name, table = read_tree(path)
        check(name not in trees, f"{path}: {name} given twice")
        trees[name] = (path, table)
    check(sorted(trees) == sorted(TREES), f"the trees {sorted(TREES)} are all needed")
    out = ["// Generated by tools/gen/de_trees.py from the German tree sources; do not edit.",
           '#include "modules/de/de_trees.h"', "", "namespace tessivane {", ""]
    for name in sorted(trees):
        path, table = trees[name]
        form, symbol = TREES[name]
        node_type = FORMS[form][0]
        out.append(f"// {name}, from {path.rsplit('/', 1)[-1]}; the root is the last node.")
        out.append(f"const {node_type} {symbol}[] = {{")
        for node, cells in table:
            head = ", ".join(str(c) for c in cells[:4])
            rest = ", ".join(str(c) for c in cells[4:])
            if form == "parser":
                out.append(f"    {{{head}, {rest}}}, // {node}")
            elif form == "melody":
                out.append(f"    {{{head}, {{{rest}}}}}, // {node}")
            else:
                out.append(f"    {{{head}, {rest}}}, // {node}")
        out.append("};")
        out.append(f"const int {symbol[:-5]}NodeCount = {len(table)};")
        out.append("")
    out += ["} // namespace tessivane", ""]
    genlib.emit("\n".join(out), args.output)


if __name__ == "__main__":
    genlib.run(main)
