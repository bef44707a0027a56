#!/usr/bin/env python3
"""Writes the Italian tag tree (language 39) into modules/it/it_tag_tree.cpp.

The positions follow the tags the Italian modules use: nouns N, type (C common, P proper), kind
(e, n, i, t), number, gender (NCe.., NCnsm, NPn.., N.n.f); verbs V, type (O, A, M), mood, then
for the indicative and the subjunctive the tense, person and number (VOip3p, VOii3s, VOis1p,
VOsi3s, VOsp3p), for the conditional person and number (VOc1s), for the imperative person,
number and the clitic mark (VOm2sc, VMm1sc), for the infinitive and the gerund the clitic mark
(VOnn, VOgc), for the participle the tense, then the number alone for the present one (V.ppp)
and number, gender and clitic mark for the past one (VOpssmc, V.pspfn); adjectives A, number,
gender (Asm, Ap.); determiners D, type (A, D), kind, number, gender (DAC.., DAOsm, DDD..);
pronouns P, type, with a person for C, E and X, number, gender (PC..., PIp., PR..); adverbs R;
prepositions S, simple (SP) or joined with an article, with its number and gender (SC..);
conjunctions C (CC, CS); the one-letter classes I, F, O, W, X. A "." may stand for any value at
every position; after the first letter of D and P it also stands for every position up to the
number (D.pf, P...), and every tag ends through one empty symbol, so walks that took different
shortcuts meet again before the end.
"""
import genlib
from genlib import check

OUTPUT = "modules/it/it_tag_tree.cpp"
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

    order = ["root", "N1", "V1", "A1", "P1", "D1", "S1", "C1", "NKIND", "MOOD", "DA2", "DD2",
             "TI", "TS", "PT", "PPER", "PER", "IMP", "PPNUM", "PSNUM", "PSGEN", "INUM", "VNUM", "CLIT", "NUM",
             "GEN", "END"]
    nodes["root"] = [(k, k + "1") for k in "NVAPDSC"] + [(k, "END") for k in "RIFOWX"] + \
        [(DOT, "END")]
    node("N1", [("C", "NKIND"), ("P", "NKIND")])
    node("NKIND", [(k, "NUM") for k in "enit"])
    node("V1", [(t, "MOOD") for t in "OAM"])
    nodes["MOOD"] = [("i", "TI"), ("s", "TS"), ("c", "PER"), ("m", "IMP"), ("n", "CLIT"),
                     ("g", "CLIT"), ("p", "PT"), (DOT, "END")]
    node("TI", [(t, "PER") for t in "pifs"])
    node("TS", [(t, "PER") for t in "pi"])
    # The past participle has number, gender and clitic mark; the present one a number alone.
    nodes["PT"] = [("s", "PSNUM"), ("p", "PPNUM"), (DOT, "PSNUM")]
    node("PER", [(p, "VNUM") for p in PERSON])
    node("IMP", [(p, "INUM") for p in PERSON])
    node("PPNUM", [(n, "END") for n in NUMBER])
    node("PSNUM", [(n, "PSGEN") for n in NUMBER])
    node("PSGEN", [(g, "CLIT") for g in GENDER])
    node("INUM", [(n, "CLIT") for n in NUMBER])
    node("VNUM", [(n, "END") for n in NUMBER])
    node("CLIT", [("c", "END"), ("n", "END")])
    nodes["A1"] = [(n, "GEN") for n in NUMBER] + [(DOT, "GEN")]
    nodes["P1"] = [(t, "PPER") for t in "CEX"] + [(t, "NUM") for t in "IRST"] + [(DOT, "NUM")]
    node("PPER", [(p, "NUM") for p in PERSON])
    nodes["D1"] = [("A", "DA2"), ("D", "DD2"), (DOT, "NUM")]
    node("DA2", [(k, "NUM") for k in "COS"])
    node("DD2", [(k, "NUM") for k in "DI"])
    nodes["S1"] = [("P", "END"), ("C", "NUM"), (DOT, "END")]
    node("C1", [("C", "END"), ("S", "END")])
    node("NUM", [(n, "GEN") for n in NUMBER])
    node("GEN", [(g, "END") for g in GENDER])
    nodes["END"] = [("", None)]
    return order, nodes


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    text = genlib.tag_tree_source(order, nodes, "italianTagTree", "modules/it/it_tags.h",
                                  "tools/gen/it_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
