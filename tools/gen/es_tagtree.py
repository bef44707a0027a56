#!/usr/bin/env python3
"""Writes the Spanish tag tree (language 34) into modules/es/es_tag_tree.cpp.

The positions follow the tags the Spanish modules use: nouns N, type (C common, P proper),
class, kind, number, gender (NCtesf, NConsm, NPon.., NP.n..); verbs V, type (O, A, C), for A
the auxiliary (e, h, s), mood, tense, person, number and, for the infinitive, the gerund and
the imperative, the clitic mark (VOip3p, VAesi2s, VOnn, VAeppc, VOm2sc, VOc1s, VOpssm);
adjectives A, type (Q, C), kind, number, gender (AQnsf, AC.pm); determiners D, type, kind,
number, gender (DAOsm, DDIsm, DAC..); pronouns P, type, with a person for A, D and X, number,
gender (PA..., PR..); adverbs R, type, kind (RGm); prepositions S and conjunctions C, type;
the one-letter classes I, F, O, W, X. A "." may stand for any value at every position; after
the first letter it may also stand for every position up to a shared one (N.e.., V.nn, A..pm,
D...), and every tag ends through one empty symbol, so walks that took different shortcuts
meet again before the end.
"""
import genlib
from genlib import check

OUTPUT = "modules/es/es_tag_tree.cpp"
NUMBER = ["s", "p"]
GENDER = ["m", "f"]
PERSON = ["1", "2", "3"]
DOT = "."


def build():
    """Nodes in storage order: name -> list of (symbol, next node name or None)."""
    nodes = {}

    def node(name, pairs):
        check(name not in nodes, f"node {name} twice")
        nodes[name] = pairs + [(DOT, pairs[0][1])]

    order = ["root", "N1", "V1", "A1", "P1", "D1", "R1", "S1", "C1", "NC2", "NP2", "VA2",
             "DA2", "DD2", "RG2", "MOOD", "NKIND", "AKIND", "PPER", "TI", "TS", "PT", "IMP",
             "PER", "INUM", "VNUM", "CLIT", "NUM", "GEN", "END"]
    nodes["root"] = [(k, k + "1") for k in "NVAPDRSC"] + [(k, "END") for k in "IFOWX"] + \
        [(DOT, "END")]
    nodes["N1"] = [("C", "NC2"), ("P", "NP2"), (DOT, "NKIND")]
    node("NC2", [("t", "NKIND"), ("o", "NKIND")])
    node("NP2", [("o", "NKIND")])
    node("NKIND", [("e", "NUM"), ("n", "NUM"), ("c", "NUM")])
    nodes["V1"] = [("O", "MOOD"), ("A", "VA2"), ("C", "MOOD"), (DOT, "MOOD")]
    node("VA2", [("e", "MOOD"), ("h", "MOOD"), ("s", "MOOD")])
    nodes["MOOD"] = [("i", "TI"), ("s", "TS"), ("c", "PER"), ("m", "IMP"), ("n", "CLIT"),
                     ("p", "PT"), (DOT, "END")]
    node("TI", [(t, "PER") for t in "pisf"])
    node("TS", [(t, "PER") for t in "pi"])
    node("PT", [("s", "NUM"), ("p", "CLIT")])
    node("IMP", [(p, "INUM") for p in PERSON])
    node("PER", [(p, "VNUM") for p in PERSON])
    node("INUM", [(n, "CLIT") for n in NUMBER])
    node("VNUM", [(n, "END") for n in NUMBER])
    node("CLIT", [("n", "END"), ("c", "END")])
    nodes["A1"] = [("Q", "AKIND"), ("C", "AKIND"), (DOT, "AKIND")]
    node("AKIND", [("n", "NUM")])
    nodes["P1"] = [("A", "PPER"), ("D", "PPER"), ("X", "PPER"), ("R", "NUM"), (DOT, "NUM")]
    node("PPER", [(p, "NUM") for p in PERSON])
    nodes["D1"] = [("A", "DA2"), ("D", "DD2"), (DOT, "NUM")]
    node("DA2", [("C", "NUM"), ("O", "NUM")])
    node("DD2", [("D", "NUM"), ("I", "NUM")])
    nodes["R1"] = [("G", "RG2"), (DOT, "END")]
    node("RG2", [("m", "END")])
    node("S1", [("P", "END"), ("C", "END")])
    node("C1", [("C", "END"), ("S", "END")])
    node("NUM", [(n, "GEN") for n in NUMBER])
    node("GEN", [(g, "END") for g in GENDER])
    nodes["END"] = [("", None)]
    return order, nodes


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    text = genlib.tag_tree_source(order, nodes, "spanishTagTree", "modules/es/es_tags.h",
                                  "tools/gen/es_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
