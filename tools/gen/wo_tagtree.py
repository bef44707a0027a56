#!/usr/bin/env python3
"""Writes the Wolof tag tree (language 221) into modules/wo/wo_tag_tree.cpp.

The positions: nouns N, common (NC) or proper (NP) with the proper noun's kind p, f or l;
determiners D, D (DD) or A with O or C (DAO, DAC); adjectives A; adverbs R, G or P; verbs V;
pronouns P: T with the person 1, 2 or 3, the number s or p, the kind p, t, o, e, s or n, then
p or i (PT3ptp); I, Q or R (PI, PQ, PR); prepositions S; conjunctions C, C or S; the
one-letter classes F and W. A "." stands for any value at every position and also for the
positions after it, and every tag ends through one empty symbol, so walks that took different
shortcuts meet again before the end.
"""
import genlib
from genlib import check

OUTPUT = "modules/wo/wo_tag_tree.cpp"
DOT = "."
COMPLETE_TAGS = 91


def build():
    """Nodes in storage order: name -> list of (symbol, next node name or None)."""
    nodes = {}

    def node(name, pairs):
        check(name not in nodes, f"node {name} twice")
        nodes[name] = pairs + [(DOT, "END")]

    order = ["root", "N1", "D1", "R1", "P1", "C1", "NPK", "DA", "PTP", "PTN", "PTK", "PTA",
             "END"]
    node("root", [("N", "N1"), ("D", "D1"), ("A", "END"), ("R", "R1"), ("V", "END"),
                  ("P", "P1"), ("S", "END"), ("C", "C1"), ("F", "END"), ("W", "END")])
    node("N1", [("C", "END"), ("P", "NPK")])
    node("NPK", [(k, "END") for k in "pfl"])
    node("D1", [("D", "END"), ("A", "DA")])
    node("DA", [(k, "END") for k in "OC"])
    node("R1", [(k, "END") for k in "GP"])
    node("P1", [("T", "PTP")] + [(k, "END") for k in "IQR"])
    # The personal pronoun's positions keep their order when one of them is a ".".
    nodes["PTP"] = [(p, "PTN") for p in "123"] + [(DOT, "PTN")]
    nodes["PTN"] = [(n, "PTK") for n in "sp"] + [(DOT, "PTK")]
    nodes["PTK"] = [(k, "PTA") for k in "ptoesn"] + [(DOT, "PTA")]
    node("PTA", [(k, "END") for k in "pi"])
    node("C1", [(k, "END") for k in "CS"])
    nodes["END"] = [("", None)]
    return order, nodes


def complete(nodes, name):
    """The number of tags without a "." from a node to the end."""
    if name is None:
        return 1
    return sum(complete(nodes, nxt) for symbol, nxt in nodes[name] if symbol != DOT)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    check(complete(nodes, "root") == COMPLETE_TAGS,
          f"{complete(nodes, 'root')} complete tags, not {COMPLETE_TAGS}")
    text = genlib.tag_tree_source(order, nodes, "wolofTagTree", "modules/wo/wo_tags.h",
                                  "tools/gen/wo_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
