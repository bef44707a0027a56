#!/usr/bin/env python3
"""Writes the Portuguese tag tree (language 3) into modules/pt/pt_tag_tree.cpp.

The positions follow the tags the Portuguese modules use: nouns N, type (C common, P proper),
class, kind, number, gender (NConsm, NCtesf, NPon..); verbs V, type (O, A), mood and tense,
person, number (VOip3p, VAm2p, V.n, V.g, V.pssm); adjectives A, type Q, degree, kind, number,
gender (AQonsm, AQensm, AQrnsf); determiners D, type, kind, person, number, number, gender
(DACp., DAS1psm, DAMsm, DDIpm); adverbs R, type, kind (RGm); prepositions S, kind, number,
gender (SCsm, SP); pronouns P, type, person for the A and C types, number, gender (PA1sm, PRsm). A "." may stand for any value at every position; after the first letter it may
also stand for every position up to a shared one (N.nsm, A..sm, D.sf), and every tag ends
through one empty symbol, so walks that took different shortcuts meet again before the end.
"""
import genlib
from genlib import check

OUTPUT = "modules/pt/pt_tag_tree.cpp"
NUMBER = ["s", "p"]
GENDER = ["m", "f"]
PERSON = ["1", "2", "3", "4"]
DOT = "."


def build():
    """Nodes in storage order: name -> list of (symbol, next node name or None)."""
    nodes = {}

    def node(name, pairs):
        check(name not in nodes, f"node {name} twice")
        nodes[name] = pairs + [(DOT, pairs[0][1])] if pairs and pairs[0][0] != "" else pairs

    order = ["root", "N1", "V1", "A1", "P1", "D1", "R1", "S1", "C1", "NC2", "NP2", "AQ2",
             "DA2", "DD2", "PPER", "RG2", "MOOD", "NKIND", "AKIND", "TI", "TS", "PT", "PER", "VNUM", "SPER",
             "SNUM", "NUM", "GEN", "END"]
    nodes["root"] = [(k, k + "1") for k in "NVAPDRSC"] + [(k, "END") for k in "EIFOX"] + \
        [(DOT, "END")]
    nodes["N1"] = [("C", "NC2"), ("P", "NP2"), (DOT, "NKIND")]
    node("NC2", [("o", "NKIND"), ("t", "NKIND")])
    node("NP2", [("o", "NKIND")])
    node("NKIND", [("n", "NUM"), ("e", "NUM")])
    nodes["V1"] = [("O", "MOOD"), ("A", "MOOD"), (DOT, "MOOD")]
    nodes["MOOD"] = [("i", "TI"), ("s", "TS"), ("m", "PER"), ("z", "PER"), ("p", "PT"),
                     ("n", "END"), ("g", "END"), (DOT, "END")]
    node("TI", [(t, "PER") for t in "pisfmc"])
    node("TS", [(t, "PER") for t in "pif"])
    node("PT", [("s", "NUM")])
    node("PER", [(p, "VNUM") for p in PERSON])
    node("VNUM", [(n, "END") for n in NUMBER])
    nodes["A1"] = [("Q", "AQ2"), (DOT, "AKIND")]
    node("AQ2", [("o", "AKIND"), ("f", "AKIND"), ("e", "AKIND"), ("r", "AKIND")])
    node("AKIND", [("a", "NUM"), ("n", "NUM")])
    node("P1", [(t, "NUM") for t in "PDRIO"] + [(t, "PPER") for t in "AC"])
    node("PPER", [(p, "NUM") for p in PERSON])
    nodes["D1"] = [("A", "DA2"), ("D", "DD2"), (DOT, "NUM")]
    nodes["DA2"] = [("C", "NUM"), ("O", "NUM"), ("M", "NUM"), ("I", "NUM"), ("S", "SPER"),
                    (DOT, "NUM")]
    node("DD2", [("D", "NUM"), ("I", "NUM")])
    node("SPER", [(p, "SNUM") for p in PERSON])
    node("SNUM", [(n, "NUM") for n in NUMBER])
    nodes["R1"] = [("G", "RG2"), (DOT, "END")]
    node("RG2", [("m", "END")])
    nodes["S1"] = [("C", "NUM"), ("O", "NUM"), ("P", "END"), (DOT, "END")]
    node("C1", [("C", "END"), ("S", "END")])
    node("NUM", [(n, "GEN") for n in NUMBER])
    node("GEN", [(g, "END") for g in GENDER])
    nodes["END"] = [("", None)]
    return order, nodes


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    text = genlib.tag_tree_source(order, nodes, "portugueseTagTree", "modules/pt/pt_tags.h",
                                  "tools/gen/pt_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
