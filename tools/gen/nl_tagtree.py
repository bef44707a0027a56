#!/usr/bin/env python3
"""Writes the Dutch tag tree (language 31) into modules/nl/nl_tag_tree.cpp.

The positions follow the EAGLES-style Dutch tags: nouns N, type (C, P), kind (c d e i l n t),
number, gender, case (NCcsfn, NPn...); adjectives A, type (C Q S d), number, gender, case
(AQs.., AQ..g); determiners D, type A (kinds C O d) or D (kinds D I), number, gender, case
(DAC..., DDI...); pronouns P, type (A C E I M R S T X), number, gender, person, case (PRpm3n,
PSs.3.); verbs V, type (A M O U X), mood, then for the indicative the tense (p, i), person and
number (V.ip1s, V.ii.p), for the subjunctive the present tense, person and number (VAsp3p), for
the imperative person and number, for the infinitive one of f m n (V.n.), for the participle
the tense, then the number alone for the present one (V.pps) and number and gender for the past
one (V.ps..); conjunctions C (CC, CS); adpositions S (SF, SI); the one-letter classes R, I, F,
O. A "." may stand for any value at every position; a verb whose mood is "." ends there (V..).
Every tag ends through one empty symbol, so walks that took different shortcuts meet again.
"""
import genlib
from genlib import check

OUTPUT = "modules/nl/nl_tag_tree.cpp"
NUMBER = ["p", "s"]
GENDER = ["f", "m", "n"]
PERSON = ["1", "2", "3"]
CASE = ["a", "d", "g", "n"]
DOT = "."


def build():
    """Nodes in storage order: name -> list of (symbol, next node name or None)."""
    nodes = {}

    def node(name, pairs):
        check(name not in nodes, f"node {name} twice")
        nodes[name] = pairs + [(DOT, pairs[0][1])]

    order = ["root", "N1", "A1", "D1", "P1", "V1", "C1", "S1", "NKIND", "DA2", "DD2", "MOOD",
             "PNUM", "TI", "TS", "VIMP", "VINF", "VPT", "PGEN", "VPER", "PPNUM", "PSNUM",
             "INUM", "PPER", "VNUM", "PSGEN", "NUM", "GEN", "CASE", "END"]
    nodes["root"] = [(k, k + "1") for k in "NADPVCS"] + [(k, "END") for k in "RIFO"] + \
        [(DOT, "END")]
    node("N1", [(t, "NKIND") for t in "CP"])
    node("NKIND", [(k, "NUM") for k in "cdeilnt"])
    node("A1", [(t, "NUM") for t in "CQSd"])
    node("D1", [("A", "DA2"), ("D", "DD2")])
    node("DA2", [(k, "NUM") for k in "COd"])
    node("DD2", [(k, "NUM") for k in "DI"])
    node("P1", [(t, "PNUM") for t in "ACEIMRSTX"])
    node("PNUM", [(n, "PGEN") for n in NUMBER])
    node("PGEN", [(g, "PPER") for g in GENDER])
    node("PPER", [(p, "CASE") for p in PERSON])
    node("V1", [(t, "MOOD") for t in "AMOUX"])
    nodes["MOOD"] = [("i", "TI"), ("m", "VIMP"), ("n", "VINF"), ("p", "VPT"), ("s", "TS"),
                     (DOT, "END")]
    node("TI", [(t, "VPER") for t in "ip"])
    node("TS", [("p", "VPER")])
    node("VIMP", [(p, "INUM") for p in PERSON])
    node("VINF", [(k, "END") for k in GENDER])
    # The past participle has number and gender; the present one a number alone.
    nodes["VPT"] = [("p", "PPNUM"), ("s", "PSNUM"), (DOT, "PSNUM")]
    node("PPNUM", [(n, "END") for n in NUMBER])
    node("PSNUM", [(n, "PSGEN") for n in NUMBER])
    node("PSGEN", [(g, "END") for g in GENDER])
    node("INUM", [(n, "END") for n in NUMBER])
    node("VPER", [(p, "VNUM") for p in PERSON])
    node("VNUM", [(n, "END") for n in NUMBER])
    node("C1", [(k, "END") for k in "CS"])
    node("S1", [(k, "END") for k in "FI"])
    node("NUM", [(n, "GEN") for n in NUMBER])
    node("GEN", [(g, "CASE") for g in GENDER])
    node("CASE", [(c, "END") for c in CASE])
    nodes["END"] = [("", None)]
    return order, nodes


def complete(nodes, name):
    """The number of tags without "." from a node to the end."""
    if name is None:
        return 1
    return sum(complete(nodes, nxt) for symbol, nxt in nodes[name] if symbol != DOT)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    check(complete(nodes, "root") == 1383, "the tree does not hold 1383 complete tags")
    text = genlib.tag_tree_source(order, nodes, "dutchTagTree", "modules/nl/nl_tags.h",
                                  "tools/gen/nl_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
